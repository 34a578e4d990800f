/*
 * Gives each object a fresh id and a slot, which the destructor nulls for whoever still holds it.
 */
#include "engine/core/Object.h"

namespace fern {

namespace {
int nextInstanceId = 1;
}

Object::Object(std::string name)
    : instanceId_(nextInstanceId++), name_(std::move(name)), slot_(std::make_shared<Slot>(Slot{this})) {}

Object::~Object() {
    slot_->object = nullptr;
    ++teardowns_;
}

void releaseObject(Object& object) { object.released(); }

}  // namespace fern
