// Returns the constant 1 and calls nothing else.
int Middle() { return 1; }
