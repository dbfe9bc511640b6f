#pragma once
// Switches off a list of objects when its scene starts (decorations too costly for the device).
#include <vector>

#include "platform/behaviour.h"

class PerformanceManager : public platform::Behaviour {
  public:
    std::vector<platform::GameObject*> listOfObjectsToBeClosed;

  protected:
    void Awake() override {
        for (auto* obj : listOfObjectsToBeClosed)
            if (obj) obj->SetActive(false);
    }
};
