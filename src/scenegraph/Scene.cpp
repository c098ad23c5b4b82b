#include "scenegraph/Scene.h"

#include "core/Assert.h"
#include "rend/Device.h"
#include "scenegraph/Drawable.h"
#include "scenegraph/NodeConnector.h"
#include "scenegraph/State.h"

Scene::~Scene()
{
    NodeConnector::releaseTree(m_root);
    m_stateSet = nullptr;
}

void Scene::update(const RefPtr<Node>& first)
{
    for (Node* node = first.get(); node; node = node->getSibling().get()) {
        node->update(m_time);
        if (node->getChild())
            update(node->getChild());
    }
}

void Scene::updateBranch(Node& node)
{
    node.update(m_time);
    if (node.getChild())
        update(node.getChild());
}

void Scene::draw(const Mat4& view, RefPtr<StateSet>& stateSet, uint32_t mask)
{
    ASSERT(stateSet != 0, "pass the state set the scene draws with");
    Device& device = *stateSet->getDevice();
    const Mat4 viewInverse = inverse(view);
    device.setMatrix(SM_VIEW, view);
    device.setMatrix(SM_VIEW_INVERSE, viewInverse);
    device.setMatrix(SM_VIEW_NORMAL, upperLeft(view));
    m_mask = mask;
    m_viewMatrix = view;
    m_stateSet = stateSet;
    if (mask == 0)
        drawNodes<false>(m_root.get());
    else
        drawNodes<true>(m_root.get());
}

template <bool Masked>
void Scene::drawNodes(Node* first)
{
    for (Node* node = first; node; node = node->getSibling().get()) {
        if (!node->isEnabled() || (Masked && (node->getMask() & m_mask) == 0))
            continue;
        const int32_t type = node->getType();
        if (type == Node::NT_STATE) {
            static_cast<State*>(node)->pushState(*m_stateSet);
        } else if (type & Node::NT_DRAWABLE) {
            updateDrawMatrices(node);
            static_cast<Drawable*>(node)->onDraw(m_stateSet->getDevice(), m_time);
        }
        if (node->getChild())
            drawNodes<Masked>(node->getChild().get());
        if (type == Node::NT_STATE)
            static_cast<State*>(node)->popState(*m_stateSet);
    }
}

void Scene::updateDrawMatrices(Node* node)
{
    ASSERT(node != 0, "a scene draws a tree that exists");
    const Program* program = m_stateSet->getProgram();
    // A drawable needs a program node above it.
    ASSERT(program != 0, "a drawn node needs a ProgramNode above it");
    const uint32_t uses = program->getMatrixMask();
    auto used = [uses](int id) { return (uses >> id) & 1u; };
    Device& device = *m_stateSet->getDevice();
    const Mat4& world = node->getWorldMatrix();

    m_modelViewMatrix = m_viewMatrix * world;
    if (used(SM_MODEL_VIEW))
        device.setMatrix(SM_MODEL_VIEW, m_modelViewMatrix);
    if (used(SM_MODEL_VIEW_INVERSE))
        device.setMatrix(SM_MODEL_VIEW_INVERSE, inverse(m_modelViewMatrix));
    if (used(SM_MODEL_VIEW_PROJECTION) || used(SM_MODEL_VIEW_PROJECTION_INVERSE)) {
        const Mat4 modelViewProjection = device.getMatrix4(SM_PROJECTION) * m_modelViewMatrix;
        if (used(SM_MODEL_VIEW_PROJECTION))
            device.setMatrix(SM_MODEL_VIEW_PROJECTION, modelViewProjection);
        if (used(SM_MODEL_VIEW_PROJECTION_INVERSE))
            device.setMatrix(SM_MODEL_VIEW_PROJECTION_INVERSE, inverse(modelViewProjection));
    }
    if (used(SM_NORMAL) || used(SM_NORMAL_INVERSE)) {
        const Mat3 normal = transpose(inverse(upperLeft(m_modelViewMatrix)));
        if (used(SM_NORMAL))
            device.setMatrix(SM_NORMAL, normal);
        if (used(SM_NORMAL_INVERSE))
            device.setMatrix(SM_NORMAL_INVERSE, inverse(normal));
    }
    if (used(SM_WORLD))
        device.setMatrix(SM_WORLD, world);
    if (used(SM_WORLD_NORMAL))
        device.setMatrix(SM_WORLD_NORMAL, upperLeft(world));
}
