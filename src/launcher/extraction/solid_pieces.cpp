#include "launcher/extraction/solid_pieces.h"

namespace zipstart {

template <typename Ready>
void SolidPieces::waitFor(std::unique_lock<std::mutex>& lock, Ready ready) {
  changed_.wait(lock, [&] { return failure_ || ready(); });
  if (failure_) throw Stopped{};
}

void SolidPieces::begin(std::size_t member) {
  std::unique_lock<std::mutex> lock(mutex_);
  waitFor(lock, [&] { return members_.size() < kSolidFilesAhead; });
  members_.emplace(member, Member{});
  changed_.notify_all();
}

void SolidPieces::reserve(std::size_t bytes) {
  std::unique_lock<std::mutex> lock(mutex_);
  waitFor(lock, [&] { return waitingBytes_ + bytes <= kSolidQueueBytes; });
  waitingBytes_ += bytes;
}

void SolidPieces::put(std::size_t member, std::vector<char> piece) {
  const std::lock_guard<std::mutex> lock(mutex_);
  members_.at(member).pieces.push_back(std::move(piece));
  changed_.notify_all();
}

void SolidPieces::finish(std::size_t member) {
  const std::lock_guard<std::mutex> lock(mutex_);
  members_.at(member).finished = true;
  changed_.notify_all();
}

std::optional<std::vector<char>> SolidPieces::take(std::size_t member) {
  std::unique_lock<std::mutex> lock(mutex_);
  waitFor(lock, [&] {
    const auto found = members_.find(member);
    return found != members_.end() && (found->second.finished || !found->second.pieces.empty());
  });
  Member& waiting = members_.at(member);
  if (waiting.pieces.empty()) {
    members_.erase(member);
    changed_.notify_all();
    return std::nullopt;
  }
  std::vector<char> piece = std::move(waiting.pieces.front());
  waiting.pieces.pop_front();
  waitingBytes_ -= piece.size();
  changed_.notify_all();
  return piece;
}

void SolidPieces::fail(std::exception_ptr error) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!failure_) failure_ = error;
  changed_.notify_all();
}

void SolidPieces::rethrowFailure() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (failure_) std::rethrow_exception(failure_);
}

}  // namespace zipstart
