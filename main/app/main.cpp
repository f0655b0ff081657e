/*
 * Passes the arguments to app::runQuorvane, whose result becomes the exit code.
 */
#include "main/app/startup.h"

int main(int argc, char* argv[]) { return app::runQuorvane(argc, argv); }
