/*
 * The first call builds the instance; later calls return the same object.
 */
#include "devtools/stubs/class_library1.h"

#include <memory>

ClassLibrary1Api& ClassLibrary1Api::get_Instance() {
    static std::unique_ptr<ClassLibrary1Api> instance;
    if (!instance) instance = std::make_unique<ClassLibrary1Api>();
    return *instance;
}
