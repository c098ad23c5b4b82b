#pragma once

#include "BeatSource.h"
#include "Song.h"

#include "core/RefPtr.h"

// The show's clock in maker mode: the song, which a maker pauses, resumes and moves to
// any beat. A move lands exactly: the next frame shows the beat asked for, and the picture
// holds there until the music, started from that beat, is heard at it; from then on the
// picture follows the music again.
class MakerClock : public BeatSource
{
public:
    explicit MakerClock(Song* song);

    float currentBeat() const override;
    void update() override;

    // Shows `beat` from the next frame on; the music plays from it unless paused.
    void seek(float beat);
    // Holds the picture on the beat shown now and silences the music.
    void pause();
    // Plays the music on from the beat the picture holds.
    void resume();
    bool paused() const { return m_paused; }

private:
    RefPtr<Song> m_song;
    // Shown while paused, and after a move until the music has caught up with it.
    float m_held = 0.0f;
    bool m_holding = false;
    bool m_paused = false;
};
