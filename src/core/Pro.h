#pragma once

#include <string>

class Main;

// Working copies of the heroine's names, the chosen man type and the first episode. During
// the opening phase they are the only copies.
class Pro {
 public:
  explicit Pro(Main& m) : main(m) {}
  // Copies the save data into the working copies.
  void _start();

  Main& main;
  std::string hinan_name_m;
  std::string hinan_name_n;
  int hinan_human = 0;
  int end_no = 0;
};
