s=; i=0
while [ $i -ne 100000 ]; do s+=abc; i=$((i+1)); done
echo ${#s}
