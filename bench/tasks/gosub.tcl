proc inc {} { global i; incr i }
set i 0
while {$i != 1000000} { inc }
puts $i
