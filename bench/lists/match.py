# %3 times from the top, a loop over the items finds the first that contains the needle
# without regard to case: the work of match.cvn and search.cvn.
import sys
with open(sys.argv[1], newline="") as f:
    items = f.read().splitlines()
needle = sys.argv[2].upper()
found = -1
for _ in range(int(sys.argv[3])):
    found = -1
    for i in range(len(items)):
        if needle in items[i].upper():
            found = i
            break
print(found)
