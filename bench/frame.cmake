# frame benchmark (to be written)
