# 100,000 iterations (a tenth of the others); the harness multiplies the time by 10.
inc() { i=$((i+1)); }
i=0
while [ $i -ne 100000 ]; do inc; done
echo $i
