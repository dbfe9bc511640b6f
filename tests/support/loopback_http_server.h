#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests: one thread, one connection at a time, one answer per
// connection, chosen by the test. It can answer at once, stall, hang up without a word or flood.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
  public:
    struct Reply {
        int status = 200;
        std::string body;
        std::vector<std::string> headers;  // extra "Name: value" lines
        double stallSeconds = 0;           // wait this long before answering
        bool hangUp = false;               // close the connection without answering
        size_t floodBytes = 0;             // send this many bytes of body after `body`, with no length

        Reply& Stall(double seconds) {
            stallSeconds = seconds;
            return *this;
        }
        Reply& HangUp() {
            hangUp = true;
            return *this;
        }
        Reply& Flood(size_t bytes) {
            floodBytes = bytes;
            return *this;
        }
    };
    /// An answer with `status`, `body` and extra header lines.
    static Reply Answer(int status, std::string body, std::vector<std::string> headers = {}) {
        Reply r;
        r.status = status;
        r.body = std::move(body);
        r.headers = std::move(headers);
        return r;
    }

    LoopbackHttpServer() : LoopbackHttpServer(Answer(200, "{}")) {}
    explicit LoopbackHttpServer(Reply reply) : reply(std::move(reply)) {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listener, 8);
        socklen_t len = sizeof addr;
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        thread = std::thread([this] { Serve(); });
    }
    ~LoopbackHttpServer() {
        stop = true;
        thread.join();
        close(listener);
    }
    /// The address to fetch.
    std::string Url(const std::string& path = "/config.json") const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    /// Changes the answer for later connections.
    void SetReply(Reply r) {
        std::lock_guard guard(lock);
        reply = std::move(r);
    }
    /// Requests received so far (the request line and headers, and the body).
    std::vector<std::string> Requests() {
        std::lock_guard guard(lock);
        return requests;
    }

  private:
    void Serve() {
        while (!stop) {
            pollfd p{listener, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            int client = accept(listener, nullptr, nullptr);
            if (client < 0) continue;
            Handle(client);
            close(client);
        }
    }
    void Handle(int client) {
        std::string request = ReadRequest(client);
        Reply r;
        {
            std::lock_guard guard(lock);
            requests.push_back(request);
            r = reply;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(r.stallSeconds);
        while (!stop && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (r.hangUp || stop) return;
        std::string head = "HTTP/1.1 " + std::to_string(r.status) + " Test\r\nConnection: close\r\n";
        for (const auto& h : r.headers) head += h + "\r\n";
        if (r.floodBytes == 0) head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
        head += "\r\n" + r.body;
        if (!SendAll(client, head)) return;
        const std::string chunk(16384, 'x');
        for (size_t sent = 0; sent < r.floodBytes && !stop; sent += chunk.size())
            if (!SendAll(client, chunk)) return;
    }
    static bool SendAll(int fd, const std::string& data) {
        size_t off = 0;
        while (off < data.size()) {
            ssize_t n = send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += static_cast<size_t>(n);
        }
        return true;
    }
    // Reads the head and, when a Content-Length is given, the body.
    static std::string ReadRequest(int fd) {
        std::string data;
        char buffer[4096];
        size_t expected = std::string::npos;
        while (true) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 1000) <= 0) break;
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            data.append(buffer, static_cast<size_t>(n));
            size_t end = data.find("\r\n\r\n");
            if (end == std::string::npos) continue;
            if (expected == std::string::npos) {
                size_t cl = data.find("Content-Length: ");
                expected =
                    end + 4 + (cl != std::string::npos && cl < end ? std::stoul(data.substr(cl + 16)) : 0);
            }
            if (data.size() >= expected) break;
        }
        return data;
    }

    Reply reply;
    std::mutex lock;
    std::vector<std::string> requests;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stop{false};
    std::thread thread;
};
