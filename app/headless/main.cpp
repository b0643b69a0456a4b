// Placeholder entry point; replaced once the game flow exists.
int main() { return 0; }
