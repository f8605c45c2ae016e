// What the host sees alike of every plug-in whose programs are an array of fixed-layout
// records: the program names, the chunks (the records themselves, see program_bank.h) and the
// identity strings. Each plug-in fills the records and says in what order a program is
// recalled (recallProgram), which differs from one to the next.
#pragma once

#include <cstring>
#include <type_traits>

#include "audioeffect.h"
#include "effect_identity.h"
#include "program_bank.h"

// Whether a new program name zeroes what a longer, older one left behind its terminator. The
// bytes are part of the chunk, so a plug-in keeps the choice its stored banks were made with.
enum class NameTail { Kept, Zeroed };

// Record begins with `char name[N]`.
template <class Record, int Count, NameTail Tail = NameTail::Kept>
class ProgramBankEffect : public AudioEffectX {
    static_assert(std::is_trivially_copyable_v<Record>, "a chunk is the records' raw bytes");

public:
    ProgramBankEffect(audioMasterCallback audioMaster, VstInt32 numParams, const EffectIdentity& identity)
        : AudioEffectX(audioMaster, Count, numParams), identity(identity)
    {
    }

    // Makes a program current and recalls it, under the change lock; an index outside the bank
    // changes nothing.
    void setProgram(VstInt32 index) final
    {
        if (index < 0 || index >= Count)
            return;
        ChangeGuard guard(changeLock());
        curProgram = index;
        recallProgram(index);
    }

    void setProgramName(char* name) override
    {
        if constexpr (Tail == NameTail::Zeroed)
            std::memset(programs[curProgram].name, 0, sizeof(programs[curProgram].name));
        program_bank::storeName(programs[curProgram].name, name);
    }
    void getProgramName(char* name) override { program_bank::readName(programs[curProgram].name, name); }
    bool getProgramNameIndexed(VstInt32, VstInt32 index, char* text) override
    {
        return program_bank::readIndexedName(programs, index, text);
    }

    // Hands out a pointer into the live program array: nothing is copied.
    VstInt32 getChunk(void** data, bool isPreset) override
    {
        return program_bank::getChunk(programs, curProgram, data, isPreset);
    }
    // A preset over the current program or a bank over all of them, then the current program
    // recalled; a chunk of any other size changes nothing and answers 0.
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override
    {
        ChangeGuard guard(changeLock());
        if (!program_bank::copyChunk(programs, curProgram, data, byteSize, isPreset))
            return 0;
        setProgram(curProgram);
        return 1;
    }

    bool getEffectName(char* name) override
    {
        vst_strncpy(name, identity.effectName, kVstMaxEffectNameLen);
        return true;
    }
    bool getVendorString(char* text) override
    {
        vst_strncpy(text, identity.vendorName, kVstMaxVendorStrLen);
        return true;
    }
    bool getProductString(char* text) override
    {
        vst_strncpy(text, identity.effectName, kVstMaxProductStrLen);
        return true;
    }
    VstInt32 getVendorVersion() override { return identity.vendorVersion; }

    // Read-only view for tests, tools and the editor.
    const Record& program(int index) const { return programs[index]; }

protected:
    // Applies programs[index], now current, in the order this plug-in needs.
    virtual void recallProgram(VstInt32 index) = 0;

    Record programs[Count] = {};

private:
    const EffectIdentity identity;
};
