#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Harness.h"
#include "engine/Layer.h"

// The fixture of engine tests: a harness over a folder of small generated
// pictures, running a plain scene with one empty layer, all undone after the test.
class LayerFixture : public ::testing::Test {
protected:
    struct Picture {
        std::string name;
        int width, height;
    };
    // Writes the pictures into a fresh folder and starts the scene on it.
    void start(const std::vector<Picture>& pictures);
    void TearDown() override;

    std::filesystem::path assets_;
    std::unique_ptr<Harness> h_;
    std::shared_ptr<eng::Layer> layer_;
};
