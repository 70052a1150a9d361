#include "engine/core/Object.h"

namespace engine {

Object::Object() : token_(std::make_shared<LifeToken>()) { token_->object = this; }

Object::~Object() { MarkDestroyed(); }

}  // namespace engine
