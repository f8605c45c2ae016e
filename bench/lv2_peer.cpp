/*
 * Hosts one installed LV2 plug-in through lilv so that it can be timed like a built-in module.
 * open finds the plug-in by URI and refuses it if it requires a feature outside the four offered
 * here (URID map, worker schedule, options, bounded block length). It then sorts the ports,
 * instantiates the plug-in and activates it. Control and atom ports are wired once, and audio
 * ports are wired to the caller's channels on every run. Each run resets the atom buffers, runs
 * one cycle, then delivers the queued worker responses.
 */
#include "lv2_peer.h"

#include <lilv/lilv.h>
#include <lv2/core/lv2.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace mirox::bench {

namespace {

// Room for whatever the plug-in writes on an output event port in one cycle.
constexpr std::uint32_t kEventCapacity = 8192;

// Lets unique_ptr release the world and the nodes through lilv's own free functions.
struct WorldDeleter {
    void operator()(LilvWorld* world) const { lilv_world_free(world); }
};
struct NodeDeleter {
    void operator()(LilvNode* node) const { lilv_node_free(node); }
};
using WorldPtr = std::unique_ptr<LilvWorld, WorldDeleter>;
using NodePtr = std::unique_ptr<LilvNode, NodeDeleter>;

} // namespace

struct Lv2Peer::State {
    WorldPtr world;
    LilvInstance* instance = nullptr;
    bool active = false;

    // URIDs are indices into this list, plus one (0 stays "no URID").
    std::vector<std::string> uris;
    // The map's handle is this State, so State must keep one address while the plug-in lives; it
    // is heap-allocated and held by pointer, which keeps that address fixed.
    LV2_URID_Map map{};
    LV2_Worker_Schedule schedule{};
    LV2_URID sequenceType = 0, chunkType = 0;
    // The option entries point at these three, so they must outlive the instance; makeFeatures
    // sets maxBlock and rate.
    std::int32_t minBlock = 1;
    std::int32_t maxBlock = 0;
    float rate = 0.0f;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature{}, scheduleFeature{}, optionsFeature{}, boundedFeature{};
    std::vector<const LV2_Feature*> features;

    const LV2_Worker_Interface* worker = nullptr;
    // Filled by respond while work runs inside scheduleWork, during the plug-in's cycle, and
    // handed back by run only after that cycle returns.
    std::vector<std::vector<unsigned char>> responses;

    // Indexed by port number; it is never resized after the ports are connected, which keeps those
    // pointers valid.
    std::vector<float> controls; // one slot per port; control ports are connected to theirs
    std::vector<std::uint32_t> audioIn, audioOut;
    // Each event port's buffer, reset before every cycle.
    struct EventPort {
        std::uint32_t index;
        bool input;
        // (sizeof(LV2_Atom) + 8192) / 8 = 1025 words: an 8-byte atom header followed by 8192 bytes
        // of room.
        std::vector<std::uint64_t> storage; // 8-byte aligned, as atoms must be
    };
    std::vector<EventPort> eventPorts;

    // The first call for a URI appends it and returns its one-based position, and later calls
    // return that same number, so each mapping stays stable.
    LV2_URID urid(const char* uri)
    {
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return static_cast<LV2_URID>(i + 1);
        uris.emplace_back(uri);
        return static_cast<LV2_URID>(uris.size());
    }

    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri)
    {
        return static_cast<State*>(handle)->urid(uri);
    }

    // Copies the response so that run can deliver it after the plug-in's cycle has returned.
    static LV2_Worker_Status respond(LV2_Worker_Respond_Handle handle, std::uint32_t size, const void* data)
    {
        auto* self = static_cast<State*>(handle);
        const auto* bytes = static_cast<const unsigned char*>(data);
        self->responses.emplace_back(bytes, bytes + size);
        return LV2_WORKER_SUCCESS;
    }

    // The work is done in the caller's thread at once, as a host without a worker thread does.
    static LV2_Worker_Status scheduleWork(LV2_Worker_Schedule_Handle handle, std::uint32_t size, const void* data)
    {
        auto* self = static_cast<State*>(handle);
        // A plug-in that schedules work without offering a worker interface gets an error status
        // back.
        if (!self->worker)
            return LV2_WORKER_ERR_UNKNOWN;
        return self->worker->work(lilv_instance_get_handle(self->instance), respond, self, size, data);
    }

    // Must run before the required features are checked and before instantiation, since supports
    // reads features and the plug-in receives them; it also maps the types that resetEventPorts
    // writes.
    void makeFeatures(double sampleRate, int block)
    {
        map = {this, mapUri};
        schedule = {this, scheduleWork};
        maxBlock = block;
        rate = static_cast<float>(sampleRate);
        sequenceType = urid(LV2_ATOM__Sequence);
        chunkType = urid(LV2_ATOM__Chunk);
        const LV2_URID intType = urid(LV2_ATOM__Int);
        // Minimum and maximum block length and the sample rate, closed by an all-zero entry that
        // ends the array.
        options = {
            {LV2_OPTIONS_INSTANCE, 0, urid(LV2_BUF_SIZE__minBlockLength), sizeof(std::int32_t), intType, &minBlock},
            {LV2_OPTIONS_INSTANCE, 0, urid(LV2_BUF_SIZE__maxBlockLength), sizeof(std::int32_t), intType, &maxBlock},
            {LV2_OPTIONS_INSTANCE, 0, urid(LV2_PARAMETERS__sampleRate), sizeof(float), urid(LV2_ATOM__Float), &rate},
            {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
        };
        mapFeature = {LV2_URID__map, &map};
        scheduleFeature = {LV2_WORKER__schedule, &schedule};
        optionsFeature = {LV2_OPTIONS__options, options.data()};
        boundedFeature = {LV2_BUF_SIZE__boundedBlockLength, nullptr};
        features = {&mapFeature, &scheduleFeature, &optionsFeature, &boundedFeature, nullptr};
    }

    // open uses this to list the required features this host lacks; the trailing null of features
    // is skipped.
    bool supports(const char* uri) const
    {
        for (const LV2_Feature* feature : features)
            if (feature && std::strcmp(feature->URI, uri) == 0)
                return true;
        return false;
    }

    // Runs before every cycle because a plug-in rewrites an output atom's header with what it
    // wrote, and after that the header no longer announces the full room.
    void resetEventPorts()
    {
        for (EventPort& port : eventPorts) {
            auto* atom = reinterpret_cast<LV2_Atom*>(port.storage.data());
            if (port.input) {
                // An empty sequence: no events this cycle.
                atom->size = sizeof(LV2_Atom_Sequence_Body);
                atom->type = sequenceType;
                reinterpret_cast<LV2_Atom_Sequence*>(atom)->body = {0, 0};
            } else {
                // The room the plug-in may fill.
                atom->size = kEventCapacity;
                atom->type = chunkType;
            }
        }
    }
};

Lv2Peer::Lv2Peer(std::unique_ptr<State> s) : state(std::move(s)) {}

// Deactivates only an instance that was activated, and does so before freeing it.
Lv2Peer::~Lv2Peer()
{
    if (state->instance) {
        if (state->active)
            lilv_instance_deactivate(state->instance);
        lilv_instance_free(state->instance);
    }
}

std::unique_ptr<Lv2Peer> Lv2Peer::open(const std::string& uri, double rate, int maxBlock, std::string* error)
{
    // error may be null. Every failure comes before an instance exists, so dropping s frees
    // everything built so far.
    auto fail = [error](const std::string& why) -> std::unique_ptr<Lv2Peer> {
        if (error)
            *error = why;
        return nullptr;
    };
    auto s = std::make_unique<State>();
    s->world.reset(lilv_world_new());
    lilv_world_load_all(s->world.get());
    LilvWorld* world = s->world.get();
    NodePtr pluginUri(lilv_new_uri(world, uri.c_str()));
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), pluginUri.get());
    if (!plugin)
        return fail("no LV2 plug-in " + uri + " is installed");

    s->makeFeatures(rate, maxBlock);
    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    std::string missing;
    LILV_FOREACH (nodes, i, required) {
        const char* feature = lilv_node_as_uri(lilv_nodes_get(required, i));
        if (!s->supports(feature))
            missing += std::string(missing.empty() ? "" : ", ") + feature;
    }
    lilv_nodes_free(required);
    if (!missing.empty())
        return fail(uri + " requires what this host lacks: " + missing);

    NodePtr audioClass(lilv_new_uri(world, LILV_URI_AUDIO_PORT));
    NodePtr controlClass(lilv_new_uri(world, LILV_URI_CONTROL_PORT));
    NodePtr atomClass(lilv_new_uri(world, LV2_ATOM__AtomPort));
    NodePtr inputClass(lilv_new_uri(world, LILV_URI_INPUT_PORT));
    NodePtr optional(lilv_new_uri(world, LV2_CORE__connectionOptional));
    const std::uint32_t portCount = lilv_plugin_get_num_ports(plugin);
    std::vector<float> defaults(portCount);
    // A port without a default comes back as NaN and is given 0 below.
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    s->controls.assign(portCount, 0.0f);
    std::vector<std::uint32_t> controlPorts;
    // Each port must be audio, control or atom; any other kind fails open unless it is marked
    // connection-optional, and then it is left unconnected.
    for (std::uint32_t p = 0; p < portCount; ++p) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
        const bool input = lilv_port_is_a(plugin, port, inputClass.get());
        if (lilv_port_is_a(plugin, port, audioClass.get())) {
            (input ? s->audioIn : s->audioOut).push_back(p);
        } else if (lilv_port_is_a(plugin, port, controlClass.get())) {
            s->controls[p] = std::isnan(defaults[p]) ? 0.0f : defaults[p];
            controlPorts.push_back(p);
        } else if (lilv_port_is_a(plugin, port, atomClass.get())) {
            s->eventPorts.push_back(
                {p, input, std::vector<std::uint64_t>((sizeof(LV2_Atom) + kEventCapacity) / sizeof(std::uint64_t))});
        } else if (!lilv_port_has_property(plugin, port, optional.get())) {
            return fail(uri + " has a port of a kind this host does not know (index " + std::to_string(p) + ")");
        }
    }

    s->instance = lilv_plugin_instantiate(plugin, rate, s->features.data());
    if (!s->instance)
        return fail(uri + " could not be instantiated");
    s->worker = static_cast<const LV2_Worker_Interface*>(
        lilv_instance_get_extension_data(s->instance, LV2_WORKER__interface));
    for (std::uint32_t p : controlPorts)
        lilv_instance_connect_port(s->instance, p, &s->controls[p]);
    for (State::EventPort& port : s->eventPorts)
        lilv_instance_connect_port(s->instance, port.index, port.storage.data());
    s->responses.reserve(16);
    // active is set only after activation, so the destructor deactivates exactly what was
    // activated.
    lilv_instance_activate(s->instance);
    s->active = true;
    return std::unique_ptr<Lv2Peer>(new Lv2Peer(std::move(s)));
}

int Lv2Peer::audioInputs() const { return static_cast<int>(state->audioIn.size()); }
int Lv2Peer::audioOutputs() const { return static_cast<int>(state->audioOut.size()); }

// The caller passes at least audioInputs() inputs and audioOutputs() outputs, in port order, and
// at most the block length given to open. The audio ports are reconnected on each call because the
// buffers may differ from run to run.
void Lv2Peer::run(const float* const* inputs, float* const* outputs, int frames)
{
    State& s = *state;
    for (size_t c = 0; c < s.audioIn.size(); ++c)
        lilv_instance_connect_port(s.instance, s.audioIn[c], const_cast<float*>(inputs[c]));
    for (size_t c = 0; c < s.audioOut.size(); ++c)
        lilv_instance_connect_port(s.instance, s.audioOut[c], outputs[c]);
    s.resetEventPorts();
    lilv_instance_run(s.instance, static_cast<std::uint32_t>(frames));
    if (!s.worker)
        return;
    const LV2_Handle handle = lilv_instance_get_handle(s.instance);
    // Responses queued during the cycle are delivered in order and then cleared, so none is
    // delivered twice; end_run is called only where the interface provides it.
    for (const auto& response : s.responses)
        s.worker->work_response(handle, static_cast<std::uint32_t>(response.size()), response.data());
    s.responses.clear();
    if (s.worker->end_run)
        s.worker->end_run(handle);
}

} // namespace mirox::bench
