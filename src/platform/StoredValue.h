#pragma once

#include <string>
#include <string_view>

#include "platform/PrivateFiles.h"
#include "platform/Value.h"

namespace pf {

// One private file read whole as one AMF3 value, the form of the save files.
struct StoredValue {
  enum class Status { Ok, Missing, Unreadable, Damaged };
  Status status = Status::Missing;
  Value value;      // undefined unless Ok
  std::string why;  // what went wrong, for a message (empty when Ok or Missing)
};

StoredValue readStoredValue(const PrivateFiles& files, std::string_view name);

}  // namespace pf
