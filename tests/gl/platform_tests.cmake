# platform layer tests (to be written)
