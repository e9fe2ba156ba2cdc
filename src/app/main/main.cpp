#include "app/shell/Application.h"

int main(int argc, char** argv)
{
    return kiln::RunApplication(argc, argv);
}
