/*
 * Loads names 1 and 2 and the man type; end_no keeps its value.
 */
#include "core/Pro.h"

#include "core/Main.h"
#include "core/MyFileObject.h"

void Pro::_start() {
  const pf::Value& data = main.so->data;
  hinan_name_m = data["ikeName"][1].toString();
  hinan_name_n = data["ikeName"][2].toString();
  hinan_human = data["humanType"].toInt();
}
