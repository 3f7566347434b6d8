// Temporary: the tween engine is being written; this keeps the runtime linking meanwhile.
#include "platform/Tween.h"

namespace pf {

struct TweenEngine::State {};
TweenEngine::TweenEngine() : state_(std::make_unique<State>()) {}
TweenEngine::~TweenEngine() = default;
void TweenEngine::advance(double) {}
void TweenEngine::clear() {}
std::size_t TweenEngine::playingCount() const { return 0; }

}  // namespace pf
