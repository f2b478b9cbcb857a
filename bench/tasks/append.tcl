set s ""; set i 0
while {$i != 100000} { append s abc; incr i }
puts [string length $s]
