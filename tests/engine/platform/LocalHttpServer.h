/*
 * Accepts connections on one thread and gives each to a worker thread, which reads the request
 * head, looks up the path and writes the reply. Tests call Route and Hits from their own thread,
 * so the routes, the hit counts and the stop flag share one mutex. Reads and delays are cut into
 * short polls or bounded waits, which lets the destructor set the flag, wake delayed replies and
 * join the threads. A route has to be in place before a client asks for it.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: fixed replies by path, one
// thread per connection, every connection closed after its reply. Slow
// replies wait at most their delay and end early when the server stops.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

class LocalHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        int delayMs = 0;        // wait this long before answering
        bool sendLength = true; // false: the body ends when the connection closes
    };

    LocalHttpServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, so test processes running side by side do not
        // collide; getsockname then reads the choice back.
        addr.sin_port = 0;
        // On failure port_ stays 0 and no acceptor thread starts, so running() is false.
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listen_, 16) != 0) {
            return;
        }
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, because the thread reads listen_ without taking the lock.
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    ~LocalHttpServer() {
        {
            // The flag changes under the mutex so that a worker between testing it and going to
            // sleep cannot miss the wake-up.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (acceptor_.joinable()) {
            // The acceptor is joined first because it appends to workers_; after this the vector
            // no longer changes and can be walked.
            acceptor_.join();
        }
        for (auto& w : workers_) {
            w.join();
        }
        if (listen_ >= 0) {
            ::close(listen_);
        }
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool running() const { return port_ != 0; }
    int port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    void Route(const std::string& path, Reply reply) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(reply);
    }
    // Paths without a route are counted too, and the count rises before the delay, so a test can
    // see a request that is still waiting for its reply.
    int Hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        const auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }

    // A loopback port with nothing listening on it.
    static int ClosedPort() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(s);
        return ntohs(addr.sin_port);
    }

private:
    bool Stopping() {
        std::lock_guard lock(mutex_);
        return stop_;
    }

    void AcceptLoop() {
        while (!Stopping()) {
            pollfd p{listen_, POLLIN, 0};
            // The 20 ms limit brings the loop back to Stopping() even when no client connects; a
            // blocking accept would hold up the destructor.
            if (::poll(&p, 1, 20) <= 0) {
                continue;
            }
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) {
                continue;
            }
            workers_.emplace_back([this, fd] {
                Serve(fd);
                ::close(fd);
            });
        }
    }

    void Serve(int fd) {
        timeval sendLimit{2, 0}; // a client that stops reading cannot hold the server
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
        // The request head, read for at most two seconds.
        std::string head;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 &&
               std::chrono::steady_clock::now() < until) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) {
                if (Stopping()) {
                    return;
                }
                continue;
            }
            char buf[1024];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) {
                return;
            }
            head.append(buf, static_cast<std::size_t>(n));
        }
        // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the path is "/a?x=1": the query
        // is part of the key that Route and Hits use.
        const auto sp1 = head.find(' ');
        const auto sp2 = head.find(' ', sp1 + 1);
        if (sp1 == std::string::npos || sp2 == std::string::npos) {
            return;
        }
        const std::string path = head.substr(sp1 + 1, sp2 - sp1 - 1);
        Reply reply;
        {
            std::unique_lock lock(mutex_);
            ++hits_[path];
            const auto it = routes_.find(path);
            if (it != routes_.end()) {
                // Copied, so that a later Route call cannot change the reply while it is being
                // sent without the lock.
                reply = it->second;
            } else {
                reply.status = 404;
                reply.body = "no such page";
            }
            if (reply.delayMs > 0) {
                // The wait gives up the mutex while it sleeps, so other connections are served
                // during the delay.
                wake_.wait_for(lock, std::chrono::milliseconds(reply.delayMs),
                               [this] { return stop_; });
                if (stop_) {
                    return;
                }
            }
        }
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " Reason\r\n";
        for (const auto& [name, value] : reply.headers) {
            out += name + ": " + value + "\r\n";
        }
        if (reply.sendLength) {
            out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        }
        out += "Connection: close\r\n\r\n";
        out += reply.body;
        std::size_t sent = 0;
        while (sent < out.size() && !Stopping()) {
            // send may take only part of the text, hence the offset. MSG_NOSIGNAL turns a write to
            // a closed connection into an error return instead of a SIGPIPE, which would end the
            // test process.
            const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return; // the client went away (a capped body, a time-out)
            }
            sent += static_cast<std::size_t>(n);
        }
    }

    int listen_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::vector<std::thread> workers_; // touched by the acceptor thread and the destructor only
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::map<std::string, Reply> routes_;
    std::map<std::string, int> hits_;
};

} // namespace testing_support
