// The run's holder of COM.
#include "win/ComInit.h"

#include <memory>

namespace cv::win {
namespace {

class RunCom final : public RunResource {
 public:
  bool PlainSuccess() const { return com_.Result() == S_OK; }

 private:
  ScopedCoInit com_;
};

}  // namespace

bool EnsureRunCom(Interp& in) {
  if (in.ComInitialized()) return true;
  auto com = std::make_unique<RunCom>();
  // Only S_OK is kept in the run. S_FALSE or a failure lets com die at return, and its
  // ScopedCoInit balances any success at once.
  if (com->PlainSuccess()) in.com = std::move(com);
  return in.ComInitialized();
}

}  // namespace cv::win
