/*
 * Passes the arguments after the program name and the standard streams to RunWireTool, whose
 * result becomes the exit code.
 */
#include <iostream>
#include <string_view>
#include <vector>

#include "net/wire/wire_tool.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return game::RunWireTool(args, std::cin, std::cout, std::cerr);
}
