# 100,000 iterations (a tenth of the others); the harness multiplies the time by 10.
i=0
while :; do
  i=$((i+1))
  if [ $i -eq 100000 ]; then break; fi
done
echo $i
