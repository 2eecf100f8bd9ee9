#pragma once
// Which call and counter buttons the user's cards allow.
#include <vector>

namespace quorral {
struct RulesState;

// A call button to offer and the card face it shows.
struct CallOffer {
  int button = 0;
  int faceCode = 0;
};

// Chooses the call or counter buttons the first n hand entries allow, and marks each in
// g_bCallOffered; offerCount holds how many this choice added. Before any call only the
// entries from..to-1 are looked at for a first call; a counter looks at all n.
std::vector<CallOffer> ChooseCallOffers(RulesState& r, int n, int from, int to);
}  // namespace quorral
