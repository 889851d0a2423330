// Returns the constant 2 and calls nothing else.
int Domain() { return 2; }
