#include <cstdio>

int main()
{
    std::puts("orlavo-cli: not built yet");
    return 0;
}
