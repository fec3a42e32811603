// FIXME: placeholder until the frontends land.
int main() { return 0; }
