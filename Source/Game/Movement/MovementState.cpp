/*
 * Turns the running state of movement into one line of text and rebuilds it from that text, so
 * that units go on with their paths and half-done searches where the saving run left them. Writing
 * walks the manager and puts out words by position, without field names, so the writer and reader
 * functions must go through the same fields in the same order. Reading has two steps: the whole
 * text is first parsed and checked into plain sSaved structs, and only when all of it fits is the
 * manager changed. Actors and obstacles are named in the text by owner numbers, which
 * cMovementOwners turns into objects again, and the nodes of a search by their number. The
 * rebuilding depends on its order: actors first, then obstacles, requests and groups, and the
 * footprints last.
 */
#include "Source/Game/Movement/MovementState.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Libs/Objects/HexWords.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/AgentMovement.h"
#include "Source/Game/Movement/GroupMovement.h"
#include "Source/Game/Movement/MovementDescriptor.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Movement/MovementPath.h"
#include "Source/Game/Movement/PathSearch.h"

namespace
{
// First word of the text, and reading fails on any other. The words after it carry no names, so a
// changed layout needs a changed tag, or text in the former layout would be read into the wrong
// fields.
constexpr const char* kStateTag = "movement1";
// No list of a saved state comes near these; a longer one is no saved state.
constexpr int64_t kMaxListLength = int64_t(1) << 24;
// These three values are written into the text as numbers, so renumbering them changes the meaning
// of text already saved. They are kept contiguous because ReadRequest checks the kind as a range
// from kTargetNone to kTargetObstacle.
constexpr int32_t kTargetNone = 0;
constexpr int32_t kTargetMover = 1;
constexpr int32_t kTargetObstacle = 2;

// Plain copy of a cMovementPath. With present false the other fields keep their defaults and
// MakePath gives a null pointer. The smoothing corners are left out, since they are only storage
// kept for the next smoothing.
struct sSavedPath
{
    bool present = false;
    std::vector<tVec2> points;
    int32_t index = 0;
    int32_t segmentLength = 10;
    bool flag = false;
    std::vector<std::pair<int32_t, int32_t>> cells;
};

// One search node, with its parent as a node number instead of a pointer; -1 stands for no parent.
// The position in sSavedSearch::nodes is the node's own number.
struct sSavedNode
{
    int32_t x = 0, y = 0, g = 0, h = 0;
    bool reopened = false;
    int32_t parent = -1;
};

// A search stopped between two expansions. The nodes are stored once, and the open heap, the
// closed list and the current node refer to them by number, so the numbering has to come back
// exactly the same.
struct sSavedSearch
{
    bool present = false;
    int32_t goal[2] = {0, 0};
    int32_t start[2] = {0, 0};
    int32_t side = 0;
    bool canRunOver = false;
    tVec2 startPosition;
    int32_t expansions = 0;
    int64_t allExpansions = 0;
    bool finished = false;
    bool found = false;
    bool checkCellNodes = true;
    int32_t limit = 0;
    std::vector<sSavedNode> nodes;
    // The open heap's entries as f and node number, in heap order.
    std::vector<std::pair<int32_t, uint32_t>> open;
    // Node numbers in the order of the search's closed list, kept because each node's slot is its
    // position in this list.
    std::vector<uint32_t> closed;
    int32_t current = -1;
};

// A request with its actors and target as owner numbers. The entries of flags have no names here:
// their order is set by the list in WriteRequest and must be the same in MakeRequest.
struct sSavedRequest
{
    std::vector<uint32_t> actors;
    bool flags[7] = {};
    int32_t numbers[2] = {0, 0};
    tVec2 target;
    std::vector<tVec3> points;
    int32_t targetKind = kTargetNone;
    uint32_t targetOwner = 0;
    int32_t expected = 1;
    float created = 0.0f;
};

// One group member. The booleans that follow the vectors stand for state that is a pointer in the
// live agent where no value could be saved, such as actorShowsPublished for the actor's pointer to
// the agent's own published path.
struct sSavedAgent
{
    uint32_t actor = 0;
    tVec2 target, offset, exactGoal, searchGoal, startPosition, assignedGoal, searchStart;
    tVec3 waypoint;
    bool hold = false, blocked = false, startsAtRealPosition = false, hasGoal = false, releasing = false;
    bool actorShowsPublished = false, searchesBehind = false;
    float blockedSince = 0.0f;
    int32_t publishedCount = 0;
    sSavedPath published, result;
    bool follower = false;
    int32_t followerCurrent = 0;
    int32_t followerRemembered = -1;
    sSavedSearch search;
};

// A group with its request and the members that were still active. The actors of the request and
// the members are separate lists, and an actor can be in the first without being in the second.
struct sSavedGroup
{
    sSavedRequest request;
    tVec3 centre;
    float created = 0.0f;
    float commonSpeed = kGroupTopSpeed;
    std::vector<sSavedAgent> members;
};

// The movement fields of one unit actor. The position of an entry in the list matters too, because
// Apply puts the manager's actors back in this order.
struct sSavedActor
{
    uint32_t owner = 0;
    int32_t state = 1;
    bool stamped = false;
    tVec2 lastStamp, real, position;
    float speed = 0.0f;
    int32_t sizeClass = 1;
    tVec3 waypoint;
};

struct sSavedObstacle
{
    uint32_t owner = 0;
    uint32_t id = 0;
};

// The whole parsed text. It holds no pointers into the manager, so it can be thrown away at any
// point of a failed read without a trace.
struct sSavedMovement
{
    uint32_t actorIdCounter = 0;
    float lastReportTime = 0.0f;
    int32_t requestCount = 0;
    std::vector<sSavedActor> actors;
    std::vector<sSavedObstacle> obstacles;
    std::vector<sSavedRequest> pending;
    std::vector<sSavedGroup> groups;
};

// Collects the words of the text, separated by spaces. It keeps no record of what a word means;
// the reader has to ask for the same kinds in the same order.
class cStateWriter
{
public:
    void Word(std::string_view word)
    {
        // The separator goes before a word and not after it, so the text has no space at either
        // end.
        if (!m_Text.empty())
            m_Text += ' ';
        m_Text += word;
    }
    void Int(int64_t value) { Word(std::to_string(value)); }
    void Bool(bool value) { Word(value ? "1" : "0"); }
    // Written as the bits of the float rather than as a decimal number, so the value comes back
    // exactly, down to the last bit: 1.0f goes out as the word for 0x3F800000. A rounded position
    // could make the continued movement differ from the saved one.
    void Float(float value) { AppendHexWord(m_Text, std::bit_cast<uint32_t>(value)); }
    void Vec(const tVec2& v)
    {
        Float(v.x);
        Float(v.y);
    }
    void Vec(const tVec3& v)
    {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    const std::string& Text() const { return m_Text; }

private:
    std::string m_Text;
};

// Hands out the words one after another and checks each. The first false ends the reading, since
// the callers give up at once; after a failure the position and the output value are not to be
// relied on. The words are views and not copies, so the text has to outlive the reader.
class cStateReader
{
public:
    explicit cStateReader(std::string_view text) : m_Words(SplitSavedWords(text)) {}
    bool AtEnd() const { return m_Next == m_Words.size(); }
    bool Word(std::string_view expected)
    {
        // A word that doesn't match is not consumed, unlike in the number functions, which step on
        // before they check.
        if (m_Next >= m_Words.size() || m_Words[m_Next] != expected)
            return false;
        ++m_Next;
        return true;
    }
    // Reads a whole number between least and most, both included. The bounds also protect the cast
    // below, so they must lie within what T can hold.
    template <typename T>
    bool Int(T& out, int64_t least, int64_t most)
    {
        if (m_Next >= m_Words.size())
            return false;
        const std::string_view word = m_Words[m_Next++];
        int64_t value = 0;
        const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value);
        // The number has to fill the whole word: 12x stops at the x and is refused. A number too
        // large for 64 bits comes back from from_chars as an error and is refused too, not cut
        // down.
        if (status != std::errc() || end != word.data() + word.size() || value < least || value > most)
            return false;
        out = T(value);
        return true;
    }
    bool Bool(bool& out)
    {
        int32_t value = 0;
        if (!Int(value, 0, 1))
            return false;
        out = value != 0;
        return true;
    }
    // Finite values only: positions and times of a movement are never anything else.
    bool Float(float& out)
    {
        uint32_t bits = 0;
        if (m_Next >= m_Words.size() || !ParseHexWord(m_Words[m_Next++], bits))
            return false;
        out = std::bit_cast<float>(bits);
        return std::isfinite(out);
    }
    bool Vec(tVec2& v) { return Float(v.x) && Float(v.y); }
    bool Vec(tVec3& v) { return Float(v.x) && Float(v.y) && Float(v.z); }
    // A list length: each element takes a word at least, so a length beyond the words left is no list.
    bool Count(size_t& out)
    {
        int64_t value = 0;
        // The length word itself has been consumed by now, so the difference is the number of
        // words after it: with 5 words left a length of 5 passes and 6 fails. This comes before
        // the callers' resize, so a damaged length can't ask for far more memory than the text
        // could fill.
        if (!Int(value, 0, kMaxListLength) || size_t(value) > m_Words.size() - m_Next)
            return false;
        out = size_t(value);
        return true;
    }

private:
    std::vector<std::string_view> m_Words;
    // Index of the next word, never beyond the number of words; Count relies on that for its
    // unsigned subtraction.
    size_t m_Next = 0;
};

constexpr int64_t kIntLeast = INT32_MIN;
constexpr int64_t kIntMost = INT32_MAX;
} // namespace

// Reads and sets what the movement classes keep to themselves.
struct cMovementStateAccess
{
    // A null path is the single word 0. The cells are saved instead of being built again from the
    // points, because the follower's remembered index counts in exactly this list.
    static void WritePath(cStateWriter& out, const cMovementPath* path)
    {
        out.Bool(path != nullptr);
        if (path == nullptr)
            return;
        out.Int(int64_t(path->m_Points.size()));
        for (const tVec2& p : path->m_Points)
            out.Vec(p);
        out.Int(path->m_Index);
        out.Int(path->m_SegmentLength);
        out.Bool(path->m_Flag);
        out.Int(int64_t(path->m_Cells.size()));
        for (const auto& [x, y] : path->m_Cells)
        {
            out.Int(x);
            out.Int(y);
        }
    }

    // Counterpart of WritePath. The variable count serves the points first and the cells
    // afterwards, so each list must be resized before the next length is read.
    static bool ReadPath(cStateReader& in, sSavedPath& path)
    {
        size_t count = 0;
        if (!in.Bool(path.present))
            return false;
        if (!path.present)
            return true;
        if (!in.Count(count))
            return false;
        path.points.resize(count);
        for (tVec2& p : path.points)
            if (!in.Vec(p))
                return false;
        if (!in.Int(path.index, kIntLeast, kIntMost) || !in.Int(path.segmentLength, kIntLeast, kIntMost) ||
            !in.Bool(path.flag) || !in.Count(count))
            return false;
        path.cells.resize(count);
        for (auto& [x, y] : path.cells)
            if (!in.Int(x, kIntLeast, kIntMost) || !in.Int(y, kIntLeast, kIntMost))
                return false;
        return true;
    }

    // Gives a path of its own to the caller, or null if none was saved. The fields are set
    // directly, so neither smoothing nor the cutting into segments runs again on points that have
    // been through them.
    static std::unique_ptr<cMovementPath> MakePath(const sSavedPath& saved)
    {
        if (!saved.present)
            return nullptr;
        auto path = std::make_unique<cMovementPath>();
        path->m_Points = saved.points;
        path->m_Index = saved.index;
        path->m_SegmentLength = saved.segmentLength;
        path->m_Flag = saved.flag;
        path->m_Cells = saved.cells;
        return path;
    }

    // Writes the nodes in the order of their numbers, then the open heap, the closed list and the
    // current node as numbers into that list. Nothing is sorted or left out, as the order of each
    // list is part of the state.
    static void WriteSearch(cStateWriter& out, const cPathSearch* search)
    {
        out.Bool(search != nullptr);
        if (search == nullptr)
            return;
        out.Int(search->m_Goal.first);
        out.Int(search->m_Goal.second);
        out.Int(search->m_Start.first);
        out.Int(search->m_Start.second);
        out.Int(search->m_Side);
        out.Bool(search->m_CanRunOver);
        out.Vec(search->m_StartPosition);
        out.Int(search->m_ExpansionCount);
        out.Int(search->m_AllExpansionCount);
        out.Bool(search->m_Finished);
        out.Bool(search->m_Found);
        out.Bool(search->m_CheckCellNodes);
        out.Int(search->m_ExpansionLimit);
        out.Int(search->m_NodeCount);
        for (uint32_t i = 0; i < search->m_NodeCount; ++i)
        {
            const cPathNode* node = search->NodeAt(i);
            out.Int(node->x);
            out.Int(node->y);
            out.Int(node->g);
            out.Int(node->h);
            out.Bool(node->Reopened);
            out.Int(NodeNumber(*search, node->Parent));
        }
        // The heap goes out in its array order, not sorted by cost. Entries with the same f then
        // keep their places, and the continued search takes them in the same order as the saving
        // run would have.
        out.Int(int64_t(search->m_Open.size()));
        for (const PathOpenEntry& entry : search->m_Open)
        {
            out.Int(entry.f);
            out.Int(int64_t(entry.node));
        }
        out.Int(int64_t(search->m_Closed.size()));
        for (const uint32_t number : search->m_Closed)
            out.Int(int64_t(number));
        out.Int(NodeNumber(*search, search->m_Current));
    }

    // The number of a node of the search: nodes sit in its blocks, kNodeBlock to a block, numbered as made.
    static int64_t NodeNumber(const cPathSearch& search, const cPathNode* node)
    {
        // Null, as the parent of a node without one or as the current node, becomes -1, which the
        // reader accepts in both places.
        if (node == nullptr)
            return -1;
        const auto& blocks = search.m_Marks->NodeBlocks;
        for (size_t b = 0; b < blocks.size(); ++b)
        {
            const cPathNode* first = blocks[b].get();
            if (node >= first && node < first + cPathSearch::kNodeBlock)
            {
                // The block's index times the block size plus the place in the block: the third
                // node of the second block has the number kNodeBlock + 2. A block can have room
                // for more nodes than this search has made, so a number from m_NodeCount on is no
                // node of it and gives -1.
                const int64_t number = int64_t(b) * cPathSearch::kNodeBlock + (node - first);
                return number < int64_t(search.m_NodeCount) ? number : -1;
            }
        }
        return -1;
    }

    // Beyond the range of each number this checks how the nodes hang together, because MakeSearch
    // uses the numbers as indices and pointers without looking at them again.
    static bool ReadSearch(cStateReader& in, sSavedSearch& search)
    {
        if (!in.Bool(search.present))
            return false;
        if (!search.present)
            return true;
        size_t count = 0;
        // The last test refuses a search without nodes. The bounds used below, the number of nodes
        // less one, are therefore never negative.
        if (!in.Int(search.goal[0], kIntLeast, kIntMost) || !in.Int(search.goal[1], kIntLeast, kIntMost) ||
            !in.Int(search.start[0], kIntLeast, kIntMost) || !in.Int(search.start[1], kIntLeast, kIntMost) ||
            !in.Int(search.side, kIntLeast, kIntMost) || !in.Bool(search.canRunOver) || !in.Vec(search.startPosition) ||
            !in.Int(search.expansions, 0, kIntMost) || !in.Int(search.allExpansions, 0, INT64_MAX) ||
            !in.Bool(search.finished) || !in.Bool(search.found) || !in.Bool(search.checkCellNodes) ||
            !in.Int(search.limit, 1, kIntMost) || !in.Count(count) || count == 0)
            return false;
        search.nodes.resize(count);
        for (sSavedNode& node : search.nodes)
            if (!in.Int(node.x, kIntLeast, kIntMost) || !in.Int(node.y, kIntLeast, kIntMost) ||
                !in.Int(node.g, kIntLeast, kIntMost) || !in.Int(node.h, kIntLeast, kIntMost) || !in.Bool(node.reopened) ||
                !in.Int(node.parent, -1, int64_t(count) - 1))
                return false;
        // A parent costs less than its child, so no chain of parents runs in a circle.
        for (const sSavedNode& node : search.nodes)
            if (node.parent >= 0 && !(search.nodes[size_t(node.parent)].g < node.g))
                return false;
        // Every node is in the open heap or the closed list, once.
        std::vector<uint8_t> placed(count, 0);
        if (!in.Count(count))
            return false;
        search.open.resize(count);
        for (auto& [f, node] : search.open)
            if (!in.Int(f, kIntLeast, kIntMost) || !in.Int(node, 0, int64_t(search.nodes.size()) - 1) ||
                placed[node]++ != 0)
                return false;
        if (!in.Count(count))
            return false;
        search.closed.resize(count);
        for (uint32_t& number : search.closed)
            if (!in.Int(number, 0, int64_t(search.nodes.size()) - 1) || placed[number]++ != 0)
                return false;
        // The loops above refuse a second mention in either list, so what is left to find here is
        // a node with 0, one that is in neither list. MakeSearch needs this, as it marks each node
        // as either closed or open.
        for (const uint8_t p : placed)
            if (p != 1)
                return false;
        return in.Int(search.current, -1, int64_t(search.nodes.size()) - 1);
    }

    // Builds the search over the given setup and replaces its contents with the saved ones. The
    // saved data must have passed ReadSearch: the numbers are used as indices unchecked.
    static std::unique_ptr<cPathSearch> MakeSearch(const sSavedSearch& saved, const cPathSearchSetup& setup)
    {
        if (!saved.present)
            return nullptr;
        auto search = std::make_unique<cPathSearch>(saved.goal[0], saved.goal[1], setup);
        cPathSearch& s = *search;
        // Whatever the constructor put into the lists is dropped and the counting starts at 0
        // again, so that the node made for saved entry i gets the number i.
        s.m_Open.clear();
        s.m_Closed.clear();
        s.m_NodeCount = 0;
        // All nodes first: a reopened node's parent may have been made after it.
        for (size_t i = 0; i < saved.nodes.size(); ++i)
            s.MakeNode(nullptr, 0, 0, 0, 0);
        // Now that every node exists, a parent can be linked whichever number it has: node 2 with
        // parent 5 finds node 5 already made.
        for (size_t i = 0; i < saved.nodes.size(); ++i)
        {
            const sSavedNode& from = saved.nodes[i];
            cPathNode* node = s.NodeAt(uint32_t(i));
            node->x = from.x;
            node->y = from.y;
            node->g = from.g;
            node->h = from.h;
            node->Reopened = from.reopened;
            node->Parent = from.parent >= 0 ? s.NodeAt(uint32_t(from.parent)) : nullptr;
        }
        // The entries are appended in the saved array order, with no sifting, which gives back the
        // very same heap. The slot of a node is its index in the list it is in and has to be taken
        // before the push, while the size still equals the coming index.
        for (const auto& [f, number] : saved.open)
        {
            s.m_Slots[number] = int32_t(s.m_Open.size());
            s.m_Open.push_back({f, number});
        }
        for (const uint32_t number : saved.closed)
        {
            s.m_Slots[number] = int32_t(s.m_Closed.size());
            s.m_Closed.push_back(number);
        }
        // The closed list turned into a lookup by node number, so that marking the nodes below
        // needs no search through the list for each one.
        std::vector<bool> closed(saved.nodes.size(), false);
        for (const uint32_t number : saved.closed)
            closed[number] = true;
        // The grid marks tell the search which node sits on a cell. They are not in the text but
        // follow from it: mark 2 for a node in the closed list and 1 for the rest, which are in
        // the open heap, with the node's number and g.
        for (size_t i = 0; i < saved.nodes.size(); ++i)
            s.m_Marks->SetMarkAndNode(saved.nodes[i].x, saved.nodes[i].y, s.m_Marks->Marker(closed[i] ? 2 : 1),
                                      uint32_t(i), saved.nodes[i].g);
        // Set last, over whatever the constructor and MakeNode left in these fields, such as the
        // start derived from the setup or the counts.
        s.m_Goal = {saved.goal[0], saved.goal[1]};
        s.m_Start = {saved.start[0], saved.start[1]};
        s.m_Side = saved.side;
        s.m_CanRunOver = saved.canRunOver;
        s.m_StartPosition = saved.startPosition;
        s.m_ExpansionCount = saved.expansions;
        s.m_AllExpansionCount = saved.allExpansions;
        s.m_Finished = saved.finished;
        s.m_Found = saved.found;
        s.m_CheckCellNodes = saved.checkCellNodes;
        s.m_ExpansionLimit = saved.limit;
        s.m_Current = saved.current >= 0 ? s.NodeAt(uint32_t(saved.current)) : nullptr;
        return search;
    }

    // The count comes before the list, so the actor references that have become empty are counted
    // out first; both loops must use the same test or the reader would lose its place.
    static void WriteRequest(cStateWriter& out, const cMovementDescriptor& request, const cMovementOwners& owners)
    {
        int64_t present = 0;
        for (int32_t i = 0; i < request.m_Actors.GetCount(); ++i)
            present += request.m_Actors[i].Get() != nullptr ? 1 : 0;
        out.Int(present);
        for (int32_t i = 0; i < request.m_Actors.GetCount(); ++i)
            if (const cUnitActor* actor = request.m_Actors[i].Get())
                out.Int(owners.OwnerOf(*actor));
        // The order of these seven is the meaning of sSavedRequest::flags. A flag added here needs
        // its place in MakeRequest and a larger array there.
        for (const bool flag : {request.m_FirstFlag, request.m_UnitFlag, request.m_SecondFlag, request.m_ThirdFlag,
                                request.m_ExactGoal, request.m_KeepOffsets, request.m_FourthFlag})
            out.Bool(flag);
        out.Int(request.m_FirstNumber);
        out.Int(request.m_SecondNumber);
        out.Vec(request.m_Target);
        out.Int(request.m_Points.GetCount());
        for (int32_t i = 0; i < request.m_Points.GetCount(); ++i)
            out.Vec(request.m_Points[i]);
        // A target without an owner number can't be found again and is written like no target, as
        // kind 0 and owner 0. The kind is saved beside the owner because movers and obstacles are
        // looked up by different functions.
        const cActor* target = request.m_TargetObject.Get();
        const uint32_t targetOwner = target != nullptr ? owners.OwnerOf(*target) : 0;
        out.Int(targetOwner == 0                                    ? kTargetNone
                : dynamic_cast<const cUnitActor*>(target) != nullptr ? kTargetMover
                                                                     : kTargetObstacle);
        out.Int(targetOwner);
        out.Int(request.m_ExpectedMemberCount);
        out.Float(request.m_CreationTime);
    }

    // Counterpart of WriteRequest. It checks the form only; whether an owner still exists is found
    // out when the request is made.
    static bool ReadRequest(cStateReader& in, sSavedRequest& request)
    {
        size_t count = 0;
        if (!in.Count(count))
            return false;
        request.actors.resize(count);
        for (uint32_t& actor : request.actors)
            if (!in.Int(actor, 1, UINT32_MAX))
                return false;
        for (bool& flag : request.flags)
            if (!in.Bool(flag))
                return false;
        if (!in.Int(request.numbers[0], kIntLeast, kIntMost) || !in.Int(request.numbers[1], kIntLeast, kIntMost) ||
            !in.Vec(request.target) || !in.Count(count))
            return false;
        request.points.resize(count);
        for (tVec3& p : request.points)
            if (!in.Vec(p))
                return false;
        // Kind and owner must agree: no target goes with owner 0, and a mover or an obstacle with
        // any other number. Kind 1 with owner 0 is refused.
        return in.Int(request.targetKind, kTargetNone, kTargetObstacle) && in.Int(request.targetOwner, 0, UINT32_MAX) &&
               (request.targetKind == kTargetNone) == (request.targetOwner == 0) &&
               in.Int(request.expected, kIntLeast, kIntMost) && in.Float(request.created);
    }

    // The request without its actors, which the caller adds.
    static cMovementDescriptor* MakeRequest(const sSavedRequest& saved, const cMovementOwners& owners)
    {
        // The caller owns the new request and passes it on, to the pending list or to a group.
        auto* request = new cMovementDescriptor;
        bool* const flags[] = {&request->m_FirstFlag, &request->m_UnitFlag,   &request->m_SecondFlag,
                               &request->m_ThirdFlag, &request->m_ExactGoal, &request->m_KeepOffsets,
                               &request->m_FourthFlag};
        for (size_t i = 0; i < std::size(flags); ++i)
            *flags[i] = saved.flags[i];
        request->m_FirstNumber = saved.numbers[0];
        request->m_SecondNumber = saved.numbers[1];
        request->m_Target = saved.target;
        for (const tVec3& p : saved.points)
            request->m_Points.Add(p);
        // An owner that isn't found leaves the target null, and the request is made all the same
        // with an empty reference.
        cActor* target = nullptr;
        if (saved.targetKind == kTargetMover)
            target = owners.FindMover(saved.targetOwner);
        else if (saved.targetKind == kTargetObstacle)
            target = owners.FindObstacle(saved.targetOwner);
        request->m_TargetObject = tObjectRef<cActor>(target);
        request->m_ExpectedMemberCount = saved.expected;
        request->m_CreationTime = saved.created;
        return request;
    }

    // Adds the actors that can still be found, in the saved order, and passes over the others. It
    // is apart from MakeRequest because a group has to be constructed before its request gets any
    // actors.
    static void AddRequestActors(cMovementDescriptor& request, const sSavedRequest& saved, const cMovementOwners& owners)
    {
        for (const uint32_t owner : saved.actors)
            if (cUnitActor* actor = owners.FindMover(owner))
                request.m_Actors.Add(tObjectRef<cUnitActor>(actor));
    }

    // The agent must have an actor with an owner number; Write picks its members by that. The
    // order of the vectors and flags here is the one ReadAgent uses.
    static void WriteAgent(cStateWriter& out, const cAgentMovement& agent, const cMovementOwners& owners)
    {
        out.Int(owners.OwnerOf(*agent.m_Actor));
        for (const tVec2* v : {&agent.m_Target, &agent.m_Offset, &agent.m_ExactGoal, &agent.m_SearchGoal,
                               &agent.m_StartPosition, &agent.m_AssignedGoal, &agent.m_SearchStart})
            out.Vec(*v);
        out.Vec(agent.m_Waypoint);
        for (const bool flag : {agent.m_Hold, agent.m_Blocked, agent.m_StartsAtRealPosition, agent.m_HasGoal,
                                agent.m_Releasing})
            out.Bool(flag);
        // The actor holds a plain pointer to a path that the agent owns. What is saved is whether
        // it is this path, for MakeAgent to point it at the new copy. The null test keeps an agent
        // without a published path from matching an actor that shows none.
        out.Bool(agent.m_PublishedPath != nullptr && agent.m_Actor->GetPublishedPath() == agent.m_PublishedPath.get());
        out.Bool(agent.m_SearchesBehind);
        out.Float(agent.m_BlockedSince);
        out.Int(agent.m_PublishedCount);
        WritePath(out, agent.m_PublishedPath.get());
        WritePath(out, agent.m_ResultPath.get());
        // The two indices are written even without a follower, as 0 and -1, so that the number of
        // words doesn't depend on it.
        out.Bool(agent.m_Follower != nullptr);
        out.Int(agent.m_Follower != nullptr ? agent.m_Follower->GetCurrentIndex() : 0);
        out.Int(agent.m_Follower != nullptr ? agent.m_Follower->GetRememberedIndex() : -1);
        WriteSearch(out, agent.m_Search.get());
    }

    static bool ReadAgent(cStateReader& in, sSavedAgent& agent)
    {
        if (!in.Int(agent.actor, 1, UINT32_MAX))
            return false;
        for (tVec2* v : {&agent.target, &agent.offset, &agent.exactGoal, &agent.searchGoal, &agent.startPosition,
                         &agent.assignedGoal, &agent.searchStart})
            if (!in.Vec(*v))
                return false;
        if (!in.Vec(agent.waypoint))
            return false;
        for (bool* flag : {&agent.hold, &agent.blocked, &agent.startsAtRealPosition, &agent.hasGoal, &agent.releasing,
                           &agent.actorShowsPublished, &agent.searchesBehind})
            if (!in.Bool(*flag))
                return false;
        if (!in.Float(agent.blockedSince) || !in.Int(agent.publishedCount, kIntLeast, kIntMost) ||
            !ReadPath(in, agent.published) || !ReadPath(in, agent.result) || !in.Bool(agent.follower) ||
            !in.Int(agent.followerCurrent, kIntLeast, kIntMost) || !in.Int(agent.followerRemembered, -1, kIntMost) ||
            !ReadSearch(in, agent.search))
            return false;
        // The follower walks the result path's cells from the one it remembers.
        const int64_t cells = agent.result.present ? int64_t(agent.result.cells.size()) : 0;
        // With 4 cells the remembered index may be -1 to 3; without a result path just -1 passes,
        // which means nothing is remembered. The second half refuses an actor that shows a
        // published path when none was saved.
        return agent.followerRemembered < cells && (!agent.actorShowsPublished || agent.published.present);
    }

    // Puts out the whole state in the order that Read expects. Each list is filtered into a vector
    // first, because its length stands in front of it and entries may be left out.
    static void Write(const cMovementManager& manager, const cMovementOwners& owners, cStateWriter& out)
    {
        out.Word(kStateTag);
        out.Int(GetIdGenerator().GetCounter(cActor::GetClassDescriptor()));
        out.Float(manager.m_LastReportTime);
        out.Int(manager.m_RequestCount);
        std::vector<const cUnitActor*> actors;
        // Actors without an owner number are left out, as nothing could find them again when
        // loading. The order of the manager's list is kept.
        for (const tObjectRef<cActor>& entry : manager.m_Actors)
            if (const auto* actor = dynamic_cast<const cUnitActor*>(entry.Get()); actor != nullptr && owners.OwnerOf(*actor) != 0)
                actors.push_back(actor);
        out.Int(int64_t(actors.size()));
        for (const cUnitActor* actor : actors)
        {
            out.Int(owners.OwnerOf(*actor));
            out.Int(actor->m_State);
            out.Bool(actor->m_Stamped);
            out.Vec(actor->m_LastStampPosition);
            out.Vec(actor->m_RealPosition);
            out.Vec(actor->cActor::m_Position);
            out.Float(actor->m_Speed);
            out.Int(actor->m_SizeClass);
            out.Vec(actor->m_Waypoint);
        }
        // Collected in the order in which the map walks its table, since Apply adds them again in
        // that order. The id goes along because it chooses the bucket.
        std::vector<std::pair<uint32_t, uint32_t>> obstacles;
        manager.m_Map.ForEachPathfinderObject([&](cMovementMapObstacle* obstacle) {
            if (const auto* object = dynamic_cast<const cPathfinderObject*>(obstacle))
                if (const uint32_t owner = owners.OwnerOf(*object); owner != 0)
                    obstacles.emplace_back(owner, object->GetId());
        });
        out.Int(int64_t(obstacles.size()));
        for (const auto& [owner, id] : obstacles)
        {
            out.Int(owner);
            out.Int(id);
        }
        out.Int(manager.m_PendingRequests.GetCount());
        for (const cMovementDescriptor* request : manager.m_PendingRequests)
            WriteRequest(out, *request, owners);
        // Groups already retired are on their way out and are not saved, and the same goes for
        // retired members below. A group can thus be written with no members at all.
        std::vector<const cGroupMovement*> groups;
        for (const cGroupMovement* group : manager.m_Groups)
            if (!group->IsRetired())
                groups.push_back(group);
        out.Int(int64_t(groups.size()));
        for (const cGroupMovement* group : groups)
        {
            WriteRequest(out, *group->m_Request, owners);
            out.Vec(group->m_Centre);
            out.Float(group->m_CreationTime);
            out.Float(group->m_CommonSpeed);
            std::vector<const cAgentMovement*> members;
            for (const cAgentMovement* agent : group->m_Members)
                if (!agent->IsRetired() && agent->m_Actor != nullptr && owners.OwnerOf(*agent->m_Actor) != 0)
                    members.push_back(agent);
            out.Int(int64_t(members.size()));
            for (const cAgentMovement* agent : members)
                WriteAgent(out, *agent, owners);
        }
    }

    // Parses everything into state and touches nothing else. The number of size classes comes from
    // the running manager and bounds the size class of each actor.
    static bool Read(cStateReader& in, int32_t sizeClasses, sSavedMovement& state)
    {
        size_t count = 0;
        if (!in.Word(kStateTag) || !in.Int(state.actorIdCounter, 0, cIdGenerator::kSerialCount) ||
            !in.Float(state.lastReportTime) || !in.Int(state.requestCount, kIntLeast, kIntMost) || !in.Count(count))
            return false;
        state.actors.resize(count);
        for (sSavedActor& actor : state.actors)
            if (!in.Int(actor.owner, 1, UINT32_MAX) || !in.Int(actor.state, 0, 1) || !in.Bool(actor.stamped) ||
                !in.Vec(actor.lastStamp) || !in.Vec(actor.real) || !in.Vec(actor.position) || !in.Float(actor.speed) ||
                !in.Int(actor.sizeClass, 0, sizeClasses) || !in.Vec(actor.waypoint))
                return false;
        if (!in.Count(count))
            return false;
        state.obstacles.resize(count);
        for (sSavedObstacle& obstacle : state.obstacles)
            if (!in.Int(obstacle.owner, 1, UINT32_MAX) || !in.Int(obstacle.id, 0, UINT32_MAX))
                return false;
        if (!in.Count(count))
            return false;
        state.pending.resize(count);
        for (sSavedRequest& request : state.pending)
            if (!ReadRequest(in, request))
                return false;
        if (!in.Count(count))
            return false;
        state.groups.resize(count);
        // The inner list reuses count. That does no harm to this loop, which runs over a vector
        // that already has its size.
        for (sSavedGroup& group : state.groups)
        {
            if (!ReadRequest(in, group.request) || !in.Vec(group.centre) || !in.Float(group.created) ||
                !in.Float(group.commonSpeed) || !in.Count(count))
                return false;
            group.members.resize(count);
            for (sSavedAgent& agent : group.members)
                if (!ReadAgent(in, agent))
                    return false;
        }
        // Words left over mean that the text and this layout don't match, so they fail the read
        // just like missing ones.
        return in.AtEnd();
    }

    // Makes the agent anew and sets its state field by field. The actor's size class must have
    // been restored before, because it picks the grid for the search.
    static void MakeAgent(cMovementManager& manager, cGroupMovement& group, cUnitActor& actor, const sSavedAgent& saved)
    {
        auto* agent = new cAgentMovement(&actor, &group, &manager);
        group.m_Members.push_back(agent);
        agent->m_Target = saved.target;
        agent->m_Offset = saved.offset;
        agent->m_ExactGoal = saved.exactGoal;
        agent->m_SearchGoal = saved.searchGoal;
        agent->m_StartPosition = saved.startPosition;
        agent->m_AssignedGoal = saved.assignedGoal;
        agent->m_SearchStart = saved.searchStart;
        agent->m_Waypoint = saved.waypoint;
        agent->m_Hold = saved.hold;
        agent->m_Blocked = saved.blocked;
        agent->m_StartsAtRealPosition = saved.startsAtRealPosition;
        agent->m_HasGoal = saved.hasGoal;
        agent->m_Releasing = saved.releasing;
        agent->m_SearchesBehind = saved.searchesBehind;
        agent->m_BlockedSince = saved.blockedSince;
        agent->m_PublishedCount = saved.publishedCount;
        agent->m_PublishedPath = MakePath(saved.published);
        agent->m_ResultPath = MakePath(saved.result);
        // The follower counts in the cells of the result path restored just above, so its indices
        // fit without a new search for the nearest cell.
        if (saved.follower)
        {
            agent->m_Follower = std::make_unique<PathFollower>();
            agent->m_Follower->SetCurrentIndex(saved.followerCurrent);
            agent->m_Follower->SetRememberedIndex(saved.followerRemembered);
        }
        // The grid, workspace and node factory belong to the running manager and are not in the
        // text; side, run-over and start position come from the saved search. If no search was
        // saved, MakeSearch ignores all this and gives null.
        cPathSearchSetup setup;
        setup.Grid = manager.m_Map.GetGridForSizeClass(actor.m_SizeClass);
        setup.Workspace = manager.m_Workspace.get();
        setup.Factory = &manager.m_NodeFactory;
        setup.Side = saved.search.side;
        setup.CanRunOver = saved.search.canRunOver;
        setup.Start = saved.search.startPosition;
        agent->m_Search = MakeSearch(saved.search, setup);
        // The actor borrows the path and the agent keeps owning it, so the pointer must come from
        // the new agent. Apply cleared the former one for the restored actors.
        actor.m_PublishedPath = saved.actorShowsPublished ? agent->m_PublishedPath.get() : nullptr;
    }

    // Puts a checked state into the manager. Owners that can't be found are passed over one by one
    // rather than failing the whole, since by now the former movements are already gone.
    static void Apply(cMovementManager& manager, const sSavedMovement& state, const cMovementOwners& owners)
    {
        const cMovementPassGuard guard(manager);
        cMovementMap& map = manager.m_Map;
        // What the load made of movements goes: the saved ones take their place.
        manager.m_StopOnRelease = false;
        // Works on a copy with the manager's own list already emptied, so the loop doesn't depend
        // on what retiring a group does to that list. m_StopOnRelease is off for this clearing
        // only and is on again before anything is built.
        const std::vector<cGroupMovement*> groups = manager.m_Groups;
        manager.m_Groups.clear();
        for (cGroupMovement* group : groups)
            manager.RetireGroup(group);
        // The list holds plain pointers that it owns: each request is deleted here, and SetCount
        // drops the dangling pointers right after.
        for (cMovementDescriptor* request : manager.m_PendingRequests)
            delete request;
        manager.m_PendingRequests.SetCount(0);
        manager.m_StopOnRelease = true;

        // Every footprint is lifted and stamped again where the saving run had it.
        // The sets only answer whether an actor is in a list; every walk goes over a list, in its order.
        std::vector<cUnitActor*> registered;
        std::unordered_set<const cUnitActor*> unplaced;
        // Takes each unit actor once, even if it is listed twice. At first all of them are in
        // unplaced; the ones the saved state names are taken out below, and the rest keep what the
        // load gave them.
        for (const tObjectRef<cActor>& entry : manager.m_Actors)
            if (auto* actor = dynamic_cast<cUnitActor*>(entry.Get()))
                if (unplaced.insert(actor).second)
                    registered.push_back(actor);
        std::unordered_set<const cUnitActor*> wasStamped;
        // The footprints come off while the actors still have the stamp position and size class
        // from before the restoring, which the next loop overwrites. Who had one is remembered for
        // the actors that the saved state doesn't know.
        for (cUnitActor* actor : registered)
            if (actor->m_Stamped)
            {
                wasStamped.insert(actor);
                map.RemoveMover(actor);
            }
        std::vector<cUnitActor*> ordered;
        std::vector<cUnitActor*> stamp;
        for (const sSavedActor& saved : state.actors)
        {
            cUnitActor* actor = owners.FindMover(saved.owner);
            // Registered and not placed yet.
            if (actor == nullptr || unplaced.erase(actor) == 0)
                continue;
            ordered.push_back(actor);
            actor->m_State = saved.state;
            actor->m_LastStampPosition = saved.lastStamp;
            actor->m_RealPosition = saved.real;
            actor->cActor::m_Position = saved.position;
            actor->m_Speed = saved.speed;
            actor->m_SizeClass = saved.sizeClass;
            actor->m_Waypoint = saved.waypoint;
            // The paths of the former agents went with their groups. MakeAgent sets this again for
            // the actors that showed a published path.
            actor->m_PublishedPath = nullptr;
            if (saved.stamped)
                stamp.push_back(actor);
        }
        // Actors unknown to the saved state follow after the saved ones. With 3, 5 and 7
        // registered and 7, 3 saved the order becomes 7, 3, 5, and 5 is stamped again only if it
        // was stamped before.
        for (cUnitActor* actor : registered)
            if (unplaced.count(actor) != 0)
            {
                ordered.push_back(actor);
                if (wasStamped.count(actor) != 0)
                    stamp.push_back(actor);
            }
        // The actors that are in the manager's list from here on. Only these may get an agent
        // below, whatever else the owners can find.
        const std::unordered_set<const cUnitActor*> placed(ordered.begin(), ordered.end());
        manager.m_Actors.SetCount(0);
        for (cUnitActor* actor : ordered)
            manager.m_Actors.Add(tObjectRef<cActor>(actor));

        // The obstacles go into the table again in its saved order, with their saved ids: an id chooses the
        // bucket, and the buckets are walked in order.
        std::unordered_set<uint32_t> savedOwners;
        for (const sSavedObstacle& saved : state.obstacles)
            savedOwners.insert(saved.owner);
        // The walk only sorts the objects into two lists, and the table is changed after it has
        // ended. An obstacle that has an owner the state doesn't list is to be dropped; one
        // without an owner number stays, as the text couldn't have named it.
        std::vector<cPathfinderObject*> obstacles;
        std::vector<cPathfinderObject*> unsaved;
        map.ForEachPathfinderObject([&](cMovementMapObstacle* obstacle) {
            if (auto* object = dynamic_cast<cPathfinderObject*>(obstacle))
            {
                const uint32_t owner = owners.OwnerOf(*object);
                (owner != 0 && savedOwners.count(owner) == 0 ? unsaved : obstacles).push_back(object);
            }
        });
        std::unordered_set<const cPathfinderObject*> notReadded(obstacles.begin(), obstacles.end());
        map.BeginGridUpdate();
        for (cPathfinderObject* object : unsaved)
            owners.DropObstacle(*object);
        // All come out before any id is changed, so each is removed under the id it was added
        // with. Setting the id first would point to another bucket.
        for (cPathfinderObject* object : obstacles)
            map.RemovePathfinderObject(object);
        for (const sSavedObstacle& saved : state.obstacles)
        {
            cPathfinderObject* object = owners.FindObstacle(saved.owner);
            // One of the map's and not added again yet.
            if (object == nullptr || notReadded.erase(object) == 0)
                continue;
            object->SetId(saved.id);
            map.AddPathfinderObject(object);
        }
        // What the state didn't name goes in behind the saved obstacles, with the id it has, so
        // the saved order among the others isn't disturbed.
        for (cPathfinderObject* object : obstacles)
            if (notReadded.count(object) != 0)
                map.AddPathfinderObject(object);
        map.EndGridUpdate();

        // Needs the actors and obstacles in place, since the requests refer to both. The manager's
        // list takes over each new request.
        for (const sSavedRequest& saved : state.pending)
        {
            cMovementDescriptor* request = MakeRequest(saved, owners);
            AddRequestActors(*request, saved, owners);
            manager.m_PendingRequests.Add(request);
        }
        for (const sSavedGroup& saved : state.groups)
        {
            // Made without actors, so that it makes no agents of its own and tells no unit anything.
            auto* group = new cGroupMovement(MakeRequest(saved.request, owners), &manager);
            group->m_CreationTime = saved.created;
            group->m_Centre = saved.centre;
            group->m_CommonSpeed = saved.commonSpeed;
            // Now that the constructor is through, the actors can be added; the agents come from
            // the saved members instead.
            AddRequestActors(*group->m_Request, saved.request, owners);
            for (const sSavedAgent& agent : saved.members)
            {
                cUnitActor* actor = owners.FindMover(agent.actor);
                // An actor that already has an agent is passed over, so a unit named in two groups
                // isn't given a second one.
                if (actor != nullptr && actor->m_Agent == nullptr && placed.count(actor) != 0)
                    MakeAgent(manager, *group, *actor, agent);
            }
            // If none of its members could be restored, the group is retired and never enters the
            // manager's list.
            if (group->m_Members.empty())
                manager.RetireGroup(group);
            else
                manager.m_Groups.push_back(group);
        }
        // Stamped after the obstacles are back and in the order of the actor list, with the
        // restored positions and size classes.
        for (cUnitActor* actor : stamp)
            map.AddMover(actor);
        // The counters are set at the very end, so the saved values replace anything that was
        // counted during the load and the rebuilding. New actors then get the ids they would have
        // got in the saving run.
        manager.m_LastReportTime = state.lastReportTime;
        manager.m_RequestCount = state.requestCount;
        GetIdGenerator().SetCounter(cActor::GetClassDescriptor(), state.actorIdCounter);
    }
};

// Leaves the manager as it is. The text consists of the tag, numbers, hex words and spaces, so
// passing it on as a zero-terminated string loses nothing.
cString WriteMovementState(const cMovementManager& manager, const cMovementOwners& owners)
{
    cStateWriter out;
    cMovementStateAccess::Write(manager, owners, out);
    return cString(out.Text().c_str());
}

// False means that the text was refused and the manager is unchanged. True means that the state
// was applied, even if some owners in it were not found and were left out.
bool ReadMovementState(cMovementManager& manager, const cString& text, const cMovementOwners& owners)
{
    // The reader keeps views, and text stays alive for the whole call, so they hold until the
    // parsing is done; state keeps none of them.
    cStateReader in(std::string_view(text.GetText(), size_t(text.GetLength())));
    sSavedMovement state;
    if (!cMovementStateAccess::Read(in, manager.GetSizeClassCount(), state))
        return false;
    cMovementStateAccess::Apply(manager, state, owners);
    return true;
}
