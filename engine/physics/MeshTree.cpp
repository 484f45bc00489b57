/*
 * Builds a quantized Bullet bounding volume tree over a mesh's triangles. Build sets the
 * quantization range first, since the later steps depend on it, gathers one leaf per triangle
 * through LeafMaker and prepares the figures the recursion reuses. BuildRange then partitions the
 * leaf array in place and writes nodes depth first, with m_curNodeIndex as the shared write
 * position, handing merged bounds back to its caller.
 */
#include "engine/physics/MeshTreeInternal.h"

#include <vector>

namespace engine {

// Computed once per leaf and swapped along with its node, so the recursion need not turn bounds
// back into floats at each level.
struct MeshTree::Leaf {
  btQuantizedBvhNode node;
  btVector3 centre;             // 0.5 * (max + min) of the bounds turned back into floats
  unsigned short mergeMin[3];  // those bounds quantized again, as an inner node merges them
  unsigned short mergeMax[3];
};

namespace {

// The triangles' leaves, as Bullet's quantized build makes them.
struct LeafMaker final : btInternalTriangleIndexCallback {
  const btQuantizedBvh* tree;
  QuantizedNodeArray* leaves;
  void internalProcessTriangleIndex(btVector3* triangle, int partId, int triangleIndex) override {
    btQuantizedBvhNode node;
    btVector3 aabbMin, aabbMax;
    aabbMin.setValue(btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT));
    aabbMax.setValue(btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT));
    aabbMin.setMin(triangle[0]);
    aabbMax.setMax(triangle[0]);
    aabbMin.setMin(triangle[1]);
    aabbMax.setMax(triangle[1]);
    aabbMin.setMin(triangle[2]);
    aabbMax.setMax(triangle[2]);
    // A flat box gets some thickness.
    const btScalar MIN_AABB_DIMENSION = btScalar(0.002);
    const btScalar MIN_AABB_HALF_DIMENSION = btScalar(0.001);
    // An axis thinner than 0.002 grows by 0.001 at both ends: a level triangle at y = 3 spans
    // 2.999 to 3.001.
    if (aabbMax.x() - aabbMin.x() < MIN_AABB_DIMENSION) {
      aabbMax.setX(aabbMax.x() + MIN_AABB_HALF_DIMENSION);
      aabbMin.setX(aabbMin.x() - MIN_AABB_HALF_DIMENSION);
    }
    if (aabbMax.y() - aabbMin.y() < MIN_AABB_DIMENSION) {
      aabbMax.setY(aabbMax.y() + MIN_AABB_HALF_DIMENSION);
      aabbMin.setY(aabbMin.y() - MIN_AABB_HALF_DIMENSION);
    }
    if (aabbMax.z() - aabbMin.z() < MIN_AABB_DIMENSION) {
      aabbMax.setZ(aabbMax.z() + MIN_AABB_HALF_DIMENSION);
      aabbMin.setZ(aabbMin.z() - MIN_AABB_HALF_DIMENSION);
    }
    // The last argument picks the rounding, down for a minimum and up for a maximum, so the
    // quantized box still encloses the triangle.
    tree->quantize(&node.m_quantizedAabbMin[0], aabbMin, 0);
    tree->quantize(&node.m_quantizedAabbMax[0], aabbMax, 1);
    // The part id sits above the triangle index. Bullet's 10 part bits make the shift 21, so
    // triangle indices must stay below 2097152. A non-negative value marks a leaf.
    node.m_escapeIndexOrTriangleIndex = (partId << (31 - MAX_NUM_PARTS_IN_BITS)) | triangleIndex;
    leaves->push_back(node);
  }
};

}  // namespace

void MeshTree::Build(btStridingMeshInterface& triangles, const btVector3& lo, const btVector3& hi) {
  m_useQuantization = true;
  setQuantizationValues(lo, hi);
  LeafMaker maker;
  maker.tree = this;
  maker.leaves = &m_quantizedLeafNodes;
  triangles.InternalProcessAllTriangles(&maker, m_bvhAabbMin, m_bvhAabbMax);
  const int count = m_quantizedLeafNodes.size();
  // A binary tree over n leaves has 2n - 1 nodes, so 5 leaves use 9 of the 10 slots. Sized up
  // front because nodes are written by index.
  m_quantizedContiguousNodes.resize(2 * count);

  std::vector<Leaf> leaves(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Leaf& leaf = leaves[static_cast<size_t>(i)];
    leaf.node = m_quantizedLeafNodes[i];
    const btVector3 min = unQuantize(&leaf.node.m_quantizedAabbMin[0]);
    const btVector3 max = unQuantize(&leaf.node.m_quantizedAabbMax[0]);
    leaf.centre = btScalar(0.5) * (max + min);
    quantize(leaf.mergeMin, min, 0);
    quantize(leaf.mergeMax, max, 1);
  }
  m_curNodeIndex = 0;
  unsigned short rootMin[3], rootMax[3];
  if (count > 0) BuildRange(leaves.data(), 0, count, rootMin, rootMax);

  // A tree smaller than one subtree gets a header of its own.
  if (!m_SubtreeHeaders.size()) {
    btBvhSubtreeInfo& subtree = m_SubtreeHeaders.expand();
    subtree.setAabbFromQuantizeNode(m_quantizedContiguousNodes[0]);
    subtree.m_rootNodeIndex = 0;
    subtree.m_subtreeSize =
        m_quantizedContiguousNodes[0].isLeafNode() ? 1 : m_quantizedContiguousNodes[0].getEscapeIndex();
  }
  m_subtreeHeaderCount = m_SubtreeHeaders.size();
  m_quantizedLeafNodes.clear();
  m_leafNodes.clear();
}

// Needs at least one leaf in [start, end). A node is followed directly by its left subtree, then
// by its right one.
void MeshTree::BuildRange(Leaf* leaves, int start, int end, unsigned short* mergeMin, unsigned short* mergeMax) {
  const int count = end - start;
  const int nodeIndex = m_curNodeIndex;
  if (count == 1) {
    m_quantizedContiguousNodes[m_curNodeIndex] = leaves[start].node;
    m_curNodeIndex++;
    for (int k = 0; k < 3; ++k) {
      mergeMin[k] = leaves[start].mergeMin[k];
      mergeMax[k] = leaves[start].mergeMax[k];
    }
    return;
  }

  // The splitting axis: the one along which the centres vary most.
  btVector3 means(btScalar(0.), btScalar(0.), btScalar(0.));
  btVector3 variance(btScalar(0.), btScalar(0.), btScalar(0.));
  for (int i = start; i < end; i++) means += leaves[i].centre;
  means *= (btScalar(1.) / (btScalar)count);
  for (int i = start; i < end; i++) {
    btVector3 diff2 = leaves[i].centre - means;
    diff2 = diff2 * diff2;
    variance += diff2;
  }
  // count is at least 2 here, so the divisor cannot be zero.
  variance *= (btScalar(1.) / ((btScalar)count - 1));
  const int axis = variance.maxAxis();

  // Leaves above the mean first (the mean is the same figure the axis was chosen with).
  const btScalar splitValue = means[axis];
  int split = start;
  for (int i = start; i < end; i++) {
    // Leaves in [start, split) are the ones found above the mean so far; split is the next slot to
    // fill.
    if (leaves[i].centre[axis] > splitValue) {
      const Leaf kept = leaves[i];
      leaves[i] = leaves[split];
      leaves[split] = kept;
      split++;
    }
  }
  // Lopsided splits give way to the middle: 12 leaves from 0 keep a split of 5 or 6, and otherwise
  // use 6. With 2 leaves the split is 1, so neither half is ever empty.
  const int balancedRange = count / 3;
  if (split <= start + balancedRange || split >= end - 1 - balancedRange) split = start + (count >> 1);

  // An inner node's bounds start from the tree's bounds inside out and take in its leaves'.
  quantize(m_quantizedContiguousNodes[nodeIndex].m_quantizedAabbMin, m_bvhAabbMax, 0);
  quantize(m_quantizedContiguousNodes[nodeIndex].m_quantizedAabbMax, m_bvhAabbMin, 1);
  // The parent takes its slot before the children recurse; its bounds are completed afterwards.
  m_curNodeIndex++;

  unsigned short leftMin[3], leftMax[3], rightMin[3], rightMax[3];
  const int leftIndex = m_curNodeIndex;
  BuildRange(leaves, start, split, leftMin, leftMax);
  const int rightIndex = m_curNodeIndex;
  BuildRange(leaves, split, end, rightMin, rightMax);

  btQuantizedBvhNode& node = m_quantizedContiguousNodes[nodeIndex];
  for (int k = 0; k < 3; ++k) {
    if (node.m_quantizedAabbMin[k] > leftMin[k]) node.m_quantizedAabbMin[k] = leftMin[k];
    if (node.m_quantizedAabbMin[k] > rightMin[k]) node.m_quantizedAabbMin[k] = rightMin[k];
    if (node.m_quantizedAabbMax[k] < leftMax[k]) node.m_quantizedAabbMax[k] = leftMax[k];
    if (node.m_quantizedAabbMax[k] < rightMax[k]) node.m_quantizedAabbMax[k] = rightMax[k];
    mergeMin[k] = node.m_quantizedAabbMin[k];
    mergeMax[k] = node.m_quantizedAabbMax[k];
  }

  // The node count of this subtree, itself included: 3 for a parent of two leaves. Traversal skips
  // this far ahead when the box is missed.
  const int escapeIndex = m_curNodeIndex - nodeIndex;
  // Children must be finished by now, as their bounds and sizes go into the headers. Bullet's
  // 2048-byte limit and 16-byte nodes put the threshold at 128 nodes.
  if (escapeIndex * static_cast<int>(sizeof(btQuantizedBvhNode)) > MAX_SUBTREE_SIZE_IN_BYTES)
    updateSubtreeHeaders(leftIndex, rightIndex);
  setInternalNodeEscapeIndex(nodeIndex, escapeIndex);
}

}  // namespace engine
