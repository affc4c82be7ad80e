// Entry point; replaced by the program entry of src/app.
int main() { return 0; }
