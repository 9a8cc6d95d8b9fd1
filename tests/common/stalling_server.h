// A print service that takes every connection on 127.0.0.1 and never finishes an answer: it
// says nothing at all, or sends an endless HTTP answer a byte at a time, five a second.
#pragma once
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

class StallingServer {
 public:
  enum Mode { kSilent, kTrickle };

  explicit StallingServer(Mode mode) : mode_(mode) {
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        listen(listen_, 64) != 0 ||
        getsockname(listen_, reinterpret_cast<sockaddr *>(&a), &len) != 0)
      return;
    address_ = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    thread_ = std::thread([this] { Serve(); });
  }

  ~StallingServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listen_ >= 0) close(listen_);
  }

  // "127.0.0.1:port"; empty when the server could not be set up.
  const std::string &address() const { return address_; }

 private:
  void Serve() {
    static const std::string kHead = "HTTP/1.1 200 OK\r\n";
    static const std::string kLine = "X-Wait: 1\r\n";
    std::vector<int> clients;
    std::vector<size_t> sent;
    auto nextByte = std::chrono::steady_clock::now();
    while (!stop_) {
      std::vector<pollfd> fds{{listen_, POLLIN, 0}};
      for (int c : clients) fds.push_back({c, POLLIN, 0});
      poll(fds.data(), fds.size(), 50);
      if (fds[0].revents & POLLIN) {
        int c = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) clients.push_back(c), sent.push_back(0);
      }
      // What is asked is read and forgotten; a client that hangs up is closed.
      for (size_t i = fds.size() - 1; i >= 1; --i)
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
          char buf[4096];
          if (recv(fds[i].fd, buf, sizeof buf, MSG_DONTWAIT) <= 0) {
            close(fds[i].fd);
            clients.erase(clients.begin() + static_cast<long>(i - 1));
            sent.erase(sent.begin() + static_cast<long>(i - 1));
          }
        }
      if (mode_ == kTrickle && std::chrono::steady_clock::now() >= nextByte) {
        nextByte += std::chrono::milliseconds(200);
        for (size_t i = 0; i < clients.size(); ++i) {
          size_t at = sent[i]++;
          char b = at < kHead.size() ? kHead[at] : kLine[(at - kHead.size()) % kLine.size()];
          send(clients[i], &b, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
      }
    }
    for (int c : clients) close(c);
  }

  Mode mode_;
  int listen_ = -1;
  std::string address_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
