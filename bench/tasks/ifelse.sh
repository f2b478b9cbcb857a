# 100,000 iterations (a tenth of the others); the harness multiplies the time by 10.
i=0; t=1
while [ $i -ne 100000 ]; do
  i=$((i+1))
  if [ $t -eq 1 ]; then t=0; else t=1; fi
done
echo "$i $t"
