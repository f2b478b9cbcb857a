set i 0; set t 1
while {$i != 1000000} {
    incr i
    if {$t == 1} { set t 0 } else { set t 1 }
}
puts "$i $t"
