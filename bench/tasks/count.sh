# 100,000 iterations (a tenth of the others); the harness multiplies the time by 10.
i=0; while [ $i -ne 100000 ]; do i=$((i+1)); done
echo $i
