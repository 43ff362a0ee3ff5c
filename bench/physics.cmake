# physics benchmark (to be written)
