/*
 * Moves nine references into the constants object's fields and hands out the one shared interface
 * object, built on demand.
 */
#include "devtools/stubs/fake_dll.h"

FakeDllConstants::FakeDllConstants(inert::Reference first_, inert::Reference second_, inert::Reference third_,
                                   inert::Reference fourth_, inert::Reference fifth_, inert::Reference sixth_,
                                   inert::Reference seventh_, inert::Reference eighth_, inert::Reference ninth_)
    : first(std::move(first_)),
      second(std::move(second_)),
      third(std::move(third_)),
      fourth(std::move(fourth_)),
      fifth(std::move(fifth_)),
      sixth(std::move(sixth_)),
      seventh(std::move(seventh_)),
      eighth(std::move(eighth_)),
      ninth(std::move(ninth_)) {}

FakeDllApi& FakeDllApi::get_Instance() {
    static std::unique_ptr<FakeDllApi> instance;
    // Later calls find the pointer set and return the same object; the static pointer owns it, so
    // callers must not delete it.
    if (!instance) instance = std::make_unique<FakeDllApi>();
    return *instance;
}
