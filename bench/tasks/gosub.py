def inc():
    global i
    i += 1

i = 0
while i != 1000000:
    inc()
print(i)
