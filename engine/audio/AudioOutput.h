#pragma once

namespace engine {

class Mixer;

// Where the mixed sound goes. The AudioEngine owns one output and one mixer
// at the output's rate; the output pulls stereo 16-bit frames from the mixer
// on whatever thread suits it (the device callback, or the UI thread for an
// offline render).
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Frames per second the mixer must produce for this output.
    virtual int getSampleRate() const = 0;

    // The mixer to pull from from now on; nullptr when the engine takes it
    // back (it outlives the output's use of it).
    virtual void attach(Mixer* mixer) = 0;

    // Called on the UI thread right before the engine hands a command to the
    // mixer, with the frame loop's time of the call. An offline renderer mixes
    // up to that moment so the command lands on its exact frame; a device
    // opens itself on first use.
    virtual void sync(double time) = 0;
};

}  // namespace engine
