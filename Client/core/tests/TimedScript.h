#pragma once
// Runs test steps one after another from a polling timer, each once its condition holds. It keeps
// going inside the nested event loops of modal dialogs (check-code prompt, unlock dialog), where a
// test body cannot act.
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

class Script : public QObject {
public:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit Script(QList<Step> steps) : m_steps(std::move(steps)) {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_steps.isEmpty()) return m_timer.stop();
            if (!m_steps.first().ready()) return;
            const Step step = m_steps.takeFirst();
            step.act();
        });
        m_timer.start(10);
    }
    bool Done() const { return m_steps.isEmpty(); }

private:
    QList<Step> m_steps;
    QTimer m_timer;
};
