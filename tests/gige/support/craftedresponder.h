// A stand-in for a device that lies, or a network that mangles: it answers
// every GVCP discovery broadcast with datagrams the test chose, byte for
// byte, alongside whatever the peer's fake cameras answer.
#ifndef TARSIER_GIGE_CRAFTEDRESPONDER_H
#define TARSIER_GIGE_CRAFTEDRESPONDER_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

struct sockaddr_in;

class CraftedResponder {
public:
    CraftedResponder() = default;
    ~CraftedResponder();
    CraftedResponder(const CraftedResponder&) = delete;
    CraftedResponder& operator=(const CraftedResponder&) = delete;

    // Listens for discovery broadcasts and answers from replyAddress (an
    // address of lo); false with error when it cannot.
    bool start(const QString& replyAddress, QString& error);

    // The datagrams sent to every later discovery command, in this order. A
    // datagram whose request id (bytes 6 and 7) is 0 gets the command's.
    void setAnswers(const QList<QByteArray>& answers);

private:
    void run();
    void answer(const QByteArray& command, const sockaddr_in& sender);

    int listenSocket_ = -1;
    int replySocket_ = -1;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    QList<QByteArray> answers_;
    std::thread thread_;
};

#endif  // TARSIER_GIGE_CRAFTEDRESPONDER_H
