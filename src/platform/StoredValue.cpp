/*
 * Reads a private file and decodes its bytes as one AMF3 value, folding both steps into one
 * status, with a message when the read or the decoding fails.
 */
#include "platform/StoredValue.h"

#include "platform/Amf3.h"

namespace pf {

StoredValue readStoredValue(const PrivateFiles& files, std::string_view name) {
  StoredValue out;
  PrivateFiles::ReadResult read = files.read(name);
  switch (read.status) {
    // A new StoredValue already says Missing, so nothing has to be set.
    case PrivateFiles::ReadResult::Status::Missing: return out;
    case PrivateFiles::ReadResult::Status::IoError:
      out.status = StoredValue::Status::Unreadable;
      out.why = read.message;
      return out;
    case PrivateFiles::ReadResult::Status::Ok: break;
  }
  amf3::Decoded decoded = amf3::decode(read.bytes);
  if (!decoded.ok()) {
    out.status = StoredValue::Status::Damaged;
    out.why = decoded.error->message + " at byte " + std::to_string(decoded.error->offset);
    return out;
  }
  out.status = StoredValue::Status::Ok;
  out.value = std::move(decoded.value);
  return out;
}

}  // namespace pf
