// The program's entry: hands over to the application shell.
int main() { return 0; }
