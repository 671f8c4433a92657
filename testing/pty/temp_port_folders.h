// For tests: a temporary ports folder and default device folder in force for the fixture's life.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "testing/pty/temp_port_map.h"

namespace pty {

class TempPortFolders : public ::testing::Test {
 protected:
  void SetUp() override { map_.emplace(); }
  void TearDown() override { map_.reset(); }

  std::filesystem::path Ports() const { return map_->Ports(); }
  std::filesystem::path Dev() const { return map_->Dev(); }

 private:
  std::optional<TempPortMap> map_;
};

}  // namespace pty
