import sys
with open(sys.argv[1], newline="") as f:
    items = f.read().splitlines()
needle = sys.argv[2].upper()
found = -1
for _ in range(1000):
    found = -1
    for i in range(len(items)):
        if needle in items[i].upper():
            found = i
            break
print(found)
