// quorral-wire-layout: the client's message table as JSON, for tools outside C++
// (scripts/wire-fuzz-client.py) that speak the wire. The build writes it to
// wire-layout.json in the build folder, so those tools read the offsets the client is
// built with instead of keeping their own.
//
//   {"packetSize": 272, "typeByte": [3, 1], "sessionTag": [260, 2],
//    "received": {"Deal": {"type": 1, "fields": {"receiver": [6, 1, "Seat"], ...}}, ...},
//    "sent": {"TrumpCall": {"type": 2, "fields": {...}}, ...}}
//
// A sent message with no field list of its own (the reconnect request, which is the
// login under another type) appears with the login's fields.
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "link/messages.h"
#include "link/packet.h"

namespace {

namespace wire = quorral::wire;

struct FieldEntry {
  const char* name;
  std::size_t offset;
  std::size_t width;
  std::string_view kind;  // as the field list spells it, without "field::"
};

bool firstMessage = true;

void printMessage(const char* name, int type, std::initializer_list<FieldEntry> fields) {
  std::printf("%s\n    \"%s\": {\"type\": %d, \"fields\": {", firstMessage ? "" : ",", name, type);
  firstMessage = false;
  bool firstField = true;
  for (const FieldEntry& field : fields) {
    std::string_view kind = field.kind;
    if (kind.starts_with("field::")) kind.remove_prefix(7);
    std::printf("%s\"%s\": [%zu, %zu, \"%.*s\"]", firstField ? "" : ", ", field.name, field.offset,
                field.width, static_cast<int>(kind.size()), kind.data());
    firstField = false;
  }
  std::printf("}}");
}

}  // namespace

int main() {
  // The field lists name their sizes in the table's own terms (ResultBlock::kSize).
  using namespace quorral::wire;
#define QUORRAL_LAYOUT_FIELD(name, Kind, offset, width) FieldEntry{#name, offset, width, #Kind},
  std::printf(
      "{\n  \"packetSize\": %zu,\n  \"typeByte\": [%zu, %zu],\n  \"sessionTag\": [%zu, %zu],\n",
      quorral::kPacketSize, wire::kTypeByte.offset, wire::kTypeByte.width,
      quorral::kSessionTag.offset, quorral::kSessionTag.width);

  std::printf("  \"received\": {");
  firstMessage = true;
#define QUORRAL_LAYOUT_RECEIVED(number, name) \
  printMessage(#name, number, {QUORRAL_FIELDS_##name(QUORRAL_LAYOUT_FIELD)});
  QUORRAL_RECEIVED_MESSAGES(QUORRAL_LAYOUT_RECEIVED)
#undef QUORRAL_LAYOUT_RECEIVED

  std::printf("\n  },\n  \"sent\": {");
  firstMessage = true;
  // Every sent type has a struct named after it with "Out", except the reconnect request.
#define QUORRAL_FIELDS_ReconnectOut QUORRAL_FIELDS_LoginOut
#define QUORRAL_LAYOUT_SENT(number, name) \
  printMessage(#name, number, {QUORRAL_FIELDS_##name##Out(QUORRAL_LAYOUT_FIELD)});
  QUORRAL_SENT_MESSAGES(QUORRAL_LAYOUT_SENT)
#undef QUORRAL_LAYOUT_SENT
#undef QUORRAL_FIELDS_ReconnectOut
#undef QUORRAL_LAYOUT_FIELD
  std::printf("\n  }\n}\n");
  return 0;
}
