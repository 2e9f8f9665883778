#pragma once
// ClassStatics: the class-wide values of game classes (a controller's instance slot, a flag
// every scrolling object reads) belong to one run of the engine, yet as C++ statics they
// outlive it. A class registers how to put its own back, beside their definitions; every
// engine runs all registered resets as it starts, before any object exists, so a second
// engine in one process (the next test, a benchmark's next pass) starts from a clean slate.
//
//   bool GameManager::_canMove = false;
//   namespace {
//   const dv::ClassStatics gameManagerStatics([] { GameManager::_canMove = false; });
//   }
//
// Registration happens during static initialisation of the file that defines the statics, so
// any program that can read them also resets them. Resets must not touch the engine.

namespace dv {

class ClassStatics {
public:
    using Reset = void (*)();
    explicit ClassStatics(Reset reset);

    // Runs every registered reset, in registration order (the engine calls it as it starts).
    static void ResetAll();
};

}  // namespace dv
