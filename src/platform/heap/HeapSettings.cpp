// The heap every program of the game runs on: jemalloc, read through its documented `malloc_conf`
// hook when the program starts.
//
// A frame walks thousands of small objects (scene nodes, components, body records, Bullet bodies,
// crowd agents) spread over the heap. On 4 KB pages a big level's frame spends much of its time
// walking page tables, and ever more of it as the level grows; on 2 MB pages the same objects need
// a few hundred page entries at most. `thp:always` asks the kernel for transparent huge pages on
// all of the heap, `metadata_thp:always` on the allocator's own bookkeeping as well. Where the
// kernel offers none, jemalloc runs on ordinary pages.
extern "C" {
const char* malloc_conf = "thp:always,metadata_thp:always";
}
