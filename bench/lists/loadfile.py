import sys
with open(sys.argv[1], newline="") as f:
    items = f.read().splitlines()
print(len(items))
