#include "engine/core/log.h"

int main() {
    engine::Log::Info("minigolf");
    return 0;
}
