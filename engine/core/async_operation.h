// Something a coroutine can wait on until it is done (a web request, a level load).
// A coroutine yields a std::shared_ptr to it, so the operation lives as long as the wait;
// stopping the coroutine releases it.
#pragma once

namespace engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool isDone() const = 0;
};

}  // namespace engine
