#pragma once

#include "Intake.h"

namespace Kymoplot {

// One source's way into the intake: its reading calls, with its number.
// Made from the intake alone, it is the first (or only) source's.
class TIntakeInput {
public:
    TIntakeInput(TIntake &intake, int source = 0) : intake_(&intake), source_(source) {}  // NOLINT: implicit

    void Read(std::string_view bytes) { intake_->Read(bytes, source_); }
    void ReadMessage(std::string_view payload, std::string_view topic = {}) { intake_->ReadMessage(payload, topic, source_); }
    void Connected() { intake_->Connected(source_); }
    void Restart(bool endedWhole) { intake_->Restart(endedWhole, source_); }
    void End() { intake_->End(source_); }
    void Idle() { intake_->Idle(); }
    void Close() { intake_->Close(); }
    void TakeRecorded(const TRecordRow &row) { intake_->TakeRecorded(row); }
    void EndOfRecorded() { intake_->EndOfRecorded(); }

private:
    TIntake *intake_ = nullptr;
    int source_ = 0;
};

}  // namespace Kymoplot
