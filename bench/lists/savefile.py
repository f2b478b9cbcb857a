import sys
with open(sys.argv[1], newline="") as f:
    items = f.read().splitlines()
with open(sys.argv[2], "w", newline="") as f:
    f.write("".join(item + "\r\n" for item in items))
print(len(items))
